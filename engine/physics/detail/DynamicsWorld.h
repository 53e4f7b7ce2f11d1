#pragma once

// Bullet's discrete world with one pass made cheaper. Before the collision pass Bullet damps
// every movable body and predicts where it will be, asleep or not: a sleeping body has no
// velocity, so it is predicted in place, and with no damping set (ours is applied by the engine)
// the damping multiplies by one. Corpses lie asleep by the dozen, and those two did most of
// their cost. Here only awake bodies are predicted, and damped only when they have damping.
// Every awake body's prediction is Bullet's own; a sleeping body is predicted again on waking,
// before anything reads the prediction.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
};

}  // namespace engine
