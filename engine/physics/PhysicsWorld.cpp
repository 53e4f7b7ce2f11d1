// The world and its step: Bullet's objects, the global settings, bringing code moves in before
// a step and writing simulated poses back after it.

#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/Broadphase.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/RowSolver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Bullet multiplies the two materials; the game's numbers assume their average.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  for (auto& row : layerMatrix_) row = 0xffffffffu;
  // Bullet's default pools hold 4096 contact manifolds and algorithms, touched page by page at
  // start; a fight has a few hundred at most, and a full pool falls back to the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  faceContacts_ = std::make_unique<FaceContacts>(config_.get(), dispatcher_.get());
  broadphase_ = std::make_unique<Broadphase>();
  solver_ = std::make_unique<RowSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              config_.get());
  filter_ = std::make_unique<OverlapFilter>(this);
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setGravity(ToBt(gravity_));
  dynamics_->getSolverInfo().m_numIterations = solverIterations_;
  dynamics_->setInternalTickCallback(&PhysicsWorld::TickCallback, this);
  // Only awake objects move by themselves; whatever code moves has its bounds updated where it
  // is moved, so sleeping bodies and static colliders cost nothing here.
  dynamics_->setForceUpdateAllAabbs(false);
  savedFriction_ = reinterpret_cast<void*>(gCalculateCombinedFrictionCallback);
  savedRestitution_ = reinterpret_cast<void*>(gCalculateCombinedRestitutionCallback);
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

PhysicsWorld::~PhysicsWorld() {
  // Components unregister as their scenes are cleared, before systems go; whatever is left is
  // taken out of Bullet's world here so that nothing points into freed memory.
  for (Joint* j : joints_)
    if (j->impl()->constraint) dynamics_->removeConstraint(j->impl()->constraint.get());
  for (RigidbodyImpl* b : bodies_)
    if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
  for (Collider* c : statics_)
    if (c->impl()->object) dynamics_->removeCollisionObject(c->impl()->object.get());
  dynamics_.reset();
  gCalculateCombinedFrictionCallback = reinterpret_cast<CalculateCombinedCallback>(savedFriction_);
  gCalculateCombinedRestitutionCallback =
      reinterpret_cast<CalculateCombinedCallback>(savedRestitution_);
}

PhysicsWorld& PhysicsWorld::Get() {
  return World::Current().System<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::GetIfExists() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::TickCallback(btDynamicsWorld* world, btScalar timeStep) {
  auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
  ++self->simulationSteps_;
  self->lastStepLength_ = timeStep;
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
  // Bullet only updates awake bodies; sleeping ones would wake with the old pull.
  for (RigidbodyImpl* b : bodies_) {
    if (b->owner->useGravity() && !b->owner->isKinematic()) {
      b->body->setGravity(ToBt(g));
      b->body->activate();
    }
  }
}

void PhysicsWorld::SetSolverIterations(int n) {
  solverIterations_ = std::max(1, n);
  dynamics_->getSolverInfo().m_numIterations = solverIterations_;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncFromScene() {
  if (bodiesUnsorted_) SortBodies();
  const float dt = stepDt_;
  // A collider takes its object's layer when added; they can only differ after a layer changed.
  const bool layersMoved = GameObject::layerChanges() != seenLayerChanges_;
  seenLayerChanges_ = GameObject::layerChanges();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidbodyImpl& b = *bodies_[i];
    Rigidbody* rb = b.owner;
    bool refilter = false;
    bool rebuild = false;
    if (layersMoved) {
      for (Collider* c : b.phys.colliders) {
        const int layer = c->gameObject()->layer();
        if (layer != c->impl()->layer) {
          c->impl()->layer = layer;
          ++filterVersion_;
          refilter = true;
        }
      }
      for (Collider* c : b.triggers) {
        const int layer = c->gameObject()->layer();
        if (layer != c->impl()->layer) {
          c->impl()->layer = layer;
          ++filterVersion_;
          Refilter(c->impl()->object.get());
        }
      }
    }
    Transform* t = rb->transform();
    // Worked out once for a moved body: the check here and the move below use the same pose.
    std::optional<btTransform> moved;
    if (t->version() != b.seenVersion) {
      moved = BodyTransformFromScene(b);
      if (!Finite(*moved)) {
        PutBack(b);
        moved.reset();
      }
    }
    const bool teleported = t->teleports() != b.seenTeleports;
    // A kinematic body whose own transform code moved sweeps there, and the step gives it the
    // speed of the move. One carried along by a parent's move jumps, as the dynamic bodies
    // beside it do, so that a body made of both moves as one piece.
    const bool sweeps = rb->isKinematic() && !teleported && t->ownMoves() != b.seenOwnMoves;
    b.seenTeleports = t->teleports();
    b.seenOwnMoves = t->ownMoves();
    if (t->version() != b.seenVersion) {
      for (Collider* c : b.phys.colliders)
        if (c->transform()->lossyScale() != c->impl()->builtScale) rebuild = true;
      if (rebuild) {
        for (Collider* c : b.phys.colliders) BuildColliderShape(c);
        RebuildBody(rb);
        refilter = false;
      } else {
        const btTransform pose = moved ? *moved : BodyTransformFromScene(b);
        b.body->setWorldTransform(pose);
        b.lastFinitePose = pose;
        if (!sweeps) b.body->setInterpolationWorldTransform(pose);
        if (!rb->isKinematic()) b.body->activate(true);
        b.seenVersion = t->version();
      }
    }
    if (teleported) Stop(b);
    if (b.hasTargetPosition || b.hasTargetRotation) {
      btTransform pose =
          b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comLocal);
      if (b.hasTargetPosition) pose.setOrigin(ToBt(b.targetPosition));
      if (b.hasTargetRotation) pose.setRotation(ToBt(b.targetRotation));
      pose = pose * btTransform(btQuaternion::getIdentity(), b.comLocal);
      b.body->setWorldTransform(pose);
      if (!rb->isKinematic()) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
      }
      // Kinematic targets are written to the transform after the step.
      if (!rb->isKinematic()) b.hasTargetPosition = b.hasTargetRotation = false;
    }
    if (refilter) Refilter(b.body.get());
    if (!rb->isKinematic() && b.body->isActive()) {
      if (rb->drag() > 0)
        b.body->setLinearVelocity(b.body->getLinearVelocity() * (1.0f / (1.0f + rb->drag() * dt)));
      if (rb->angularDrag() > 0)
        b.body->setAngularVelocity(b.body->getAngularVelocity() *
                                   (1.0f / (1.0f + rb->angularDrag() * dt)));
    }
    PlaceTriggers(b);
  }
  std::vector<Collider*> rescaled;
  for (Collider* c : statics_) {
    ColliderImpl& ci = *c->impl();
    if (layersMoved && c->gameObject()->layer() != ci.layer) {
      ci.layer = c->gameObject()->layer();
      ++filterVersion_;
      Refilter(ci.object.get());
    }
    if (c->transform()->version() != ci.seenVersion) {
      ci.seenVersion = c->transform()->version();
      if (c->transform()->lossyScale() != ci.builtScale) {
        rescaled.push_back(c);  // rebuilt below: that changes the list being walked
        continue;
      }
      ci.object->setWorldTransform(ColliderWorldFrame(c));
      dynamics_->updateSingleAabb(ci.object.get());
    }
  }
  for (Collider* c : rescaled) ColliderChanged(c);
}

void PhysicsWorld::BeforePhysicsStep(float dt) {
  stepDt_ = dt;
  if (jointsDirty_) BuildJoints();
  SyncFromScene();
}

void PhysicsWorld::PhysicsStep(float dt) {
  stepDt_ = dt;
  for (RigidbodyImpl* b : bodies_) {
    if (b->owner->isKinematic()) {
      // Bullet derives a kinematic body's velocity from its move during this step.
      const btVector3 move = b->body->getWorldTransform().getOrigin() -
                             b->body->getInterpolationWorldTransform().getOrigin();
      b->preStepVelocity = dt > 0 ? ToGlm(move) / dt : glm::vec3(0.0f);
    } else {
      b->preStepVelocity = ToGlm(b->body->getLinearVelocity());
    }
  }
  // The game owns the fixed step: exactly one Bullet step of exactly dt, never Bullet's own
  // accumulator.
  dynamics_->stepSimulation(dt, 0);
  ++stepIndex_;
  HastenSleep();
}

void PhysicsWorld::HastenSleep() {
  for (RigidbodyImpl* b : bodies_) {
    const float delay = b->owner->sleepDelay();
    if (delay < 0.0f || b->owner->isKinematic()) continue;
    btRigidBody* body = b->body.get();
    // Bullet counts the still time and lets a body sleep once it passes gDeactivationTime: a
    // body still for its own delay is put at that mark, and sleeps at the next still step.
    if (body->getActivationState() == ACTIVE_TAG && body->getDeactivationTime() >= delay &&
        body->getDeactivationTime() < gDeactivationTime)
      body->setDeactivationTime(gDeactivationTime);
  }
}

namespace {
// A body's pose moved back from its centre of mass, w * (identity, -c), as Bullet's product
// works it out: its basis is w's own times the identity, which is w's basis to the bit wherever
// no entry is zero (a zero's sign would depend on the terms: the full product then).
btTransform PoseFromCenterOfMass(const btTransform& w, const btVector3& comLocal) {
  const btMatrix3x3& m = w.getBasis();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (m[r][c] == btScalar(0)) return w * btTransform(btQuaternion::getIdentity(), -comLocal);
  return btTransform(m, w(-comLocal));
}
}  // namespace

void PhysicsWorld::WriteBack() {
  for (RigidbodyImpl* bp : bodies_) {
    RigidbodyImpl& b = *bp;
    Rigidbody* rb = b.owner;
    Transform* t = rb->transform();
    // Bullet leaves a sleeping body where it lay, at rest, and whatever else moves it or gives
    // it speed wakes it: one still asleep since it was last found finite and in place is as it
    // was then.
    const bool asleep = !b.body->isActive();
    if (asleep && b.checkedAsleep && t->version() == b.seenVersion && !rb->isKinematic()) continue;
    b.checkedAsleep = false;
    if (!Finite(b.body->getWorldTransform()) || !Finite(b.body->getLinearVelocity()) ||
        !Finite(b.body->getAngularVelocity())) {
      PutBack(b);
      continue;
    }
    b.lastFinitePose = b.body->getWorldTransform();
    if (rb->isKinematic()) {
      if (b.hasTargetPosition || b.hasTargetRotation) {
        const btTransform pose =
            b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comLocal);
        t->SetWorldPoseFromSimulation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        b.seenVersion = t->version();
        b.hasTargetPosition = b.hasTargetRotation = false;
      }
      continue;
    }
    // A parent written back earlier drags this transform along: put it back where the body is.
    if (asleep && t->version() == b.seenVersion) {
      b.checkedAsleep = true;
      continue;
    }
    btVector3 w = b.body->getAngularVelocity();
    const float maxW = rb->maxAngularVelocity();
    if (maxW > 0 && w.length2() > maxW * maxW) b.body->setAngularVelocity(w * (maxW / w.length()));
    const btTransform pose = PoseFromCenterOfMass(b.body->getWorldTransform(), b.comLocal);
    t->SetWorldPoseFromSimulation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b.seenVersion = t->version();
  }
}

void PhysicsWorld::PutBack(RigidbodyImpl& b) {
  Rigidbody* rb = b.owner;
  if (!b.warnedNotFinite) {
    Log::Warning("Physics: the body of '" + rb->gameObject()->name() +
                 "' reached a position or velocity that is not a finite number; it is put back "
                 "at rest where it last was (said once per body)");
    b.warnedNotFinite = true;
  }
  b.body->setCenterOfMassTransform(b.lastFinitePose);
  b.body->setInterpolationWorldTransform(b.lastFinitePose);
  Stop(b);
  b.hasTargetPosition = b.hasTargetRotation = false;
  // Bullet may have dropped it from the simulation for its bounds, and its contacts and joints
  // hold numbers from the bad state: it goes back in afresh, its joints made again.
  b.body->forceActivationState(rb->isKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  if (b.inWorld) {
    RemoveBodyFromWorld(b);
    AddBodyToWorld(b);
  }
  InvalidateJointsOf(rb);
  PlaceTriggers(b);
  const btTransform pose = b.lastFinitePose * btTransform(btQuaternion::getIdentity(), -b.comLocal);
  Transform* t = rb->transform();
  t->SetWorldPoseFromSimulation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
  b.seenVersion = t->version();
}

void PhysicsWorld::AfterPhysicsStep() {
  WriteBack();
  CollectContacts();
  DeliverEvents();
}

void PhysicsWorld::OnSceneUnloading(Scene& /*scene*/) {
  events_.clear();
  exitsFromRemoval_.clear();
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(bodies_.size());
}

int PhysicsWorld::sleepingBodyCount() const {
  int n = 0;
  for (const RigidbodyImpl* b : bodies_)
    if (!b->owner->isKinematic() && b->body->getActivationState() == ISLAND_SLEEPING) ++n;
  return n;
}

}  // namespace engine
