#include "engine/physics/detail/DynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    if (body->getLinearDamping() != btScalar(0) || body->getAngularDamping() != btScalar(0))
      body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

}  // namespace engine
