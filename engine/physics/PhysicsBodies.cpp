// Rigid bodies: their Bullet body and compound shape, mass, flags and drag, and the triggers
// riding on them.

#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

btTransform PhysicsWorld::BodyTransformFromScene(const RigidbodyImpl& b) const {
  return Pose(b.owner->transform()) * btTransform(btQuaternion::getIdentity(), b.comLocal);
}

void PhysicsWorld::AddBodyToWorld(RigidbodyImpl& b) {
  if (b.inWorld) return;
  ++contactsVersion_;
  b.checkedAsleep = false;
  // Pairs are judged by the overlap filter alone; the groups only steer the sweeps of
  // continuous collision, which test what their body's mask names.
  const bool sweepsStaticOnly =
      b.owner->collisionDetectionMode() == CollisionDetectionMode::Continuous;
  dynamics_->addRigidBody(b.body.get(), kBodyFilterGroup,
                          sweepsStaticOnly ? kStaticFilterGroup : kAllFilterGroups);
  b.inWorld = true;
  if (b.owner->isKinematic()) b.body->forceActivationState(DISABLE_DEACTIVATION);
  if (!b.owner->useGravity() || b.owner->isKinematic()) b.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::RemoveBodyFromWorld(RigidbodyImpl& b) {
  if (!b.inWorld) return;
  ++contactsVersion_;
  b.checkedAsleep = false;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::ApplyBodySettings(RigidbodyImpl& b) {
  Rigidbody* rb = b.owner;
  btRigidBody* body = b.body.get();
  const bool kinematic = rb->isKinematic();
  if (kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    int flags = body->getCollisionFlags();
    flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(rb->mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  if (rb->useGravity() && !kinematic) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity_));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // Drag is ours (1 / (1 + drag * dt)); Bullet's own damping is a different curve.
  body->setDamping(0, 0);
  const std::uint32_t c = rb->constraints();
  using namespace RigidbodyConstraints;
  body->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                  (c & FreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                   (c & FreezeRotationZ) ? 0 : 1));
  body->updateInertiaTensor();
  if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete && !kinematic &&
      !b.phys.colliders.empty()) {
    float r = 1e9f;
    for (Collider* col : b.phys.colliders) r = std::min(r, col->impl()->innerRadius);
    // Against moving bodies a part sweeps once it moves its own radius in a step: slower, the
    // step's contacts meet whatever it could hit (the levels and the blows play the same as with
    // half the radius), while a fast fist still gets its sweep and the sweep's predictive
    // contact, part of how a blow lands (at twice the radius head blows land less often).
    // Against static colliders alone it only has to stop short of going in further than it is
    // thick, which the contact then pushes out.
    const bool dynamicToo =
        rb->collisionDetectionMode() == CollisionDetectionMode::ContinuousDynamic;
    body->setCcdMotionThreshold(dynamicToo ? r : r * 2.0f);
    body->setCcdSweptSphereRadius(r * 0.8f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  if (!b.phys.colliders.empty()) {
    body->setFriction(b.phys.colliders[0]->friction());
    body->setRestitution(b.phys.colliders[0]->bounciness());
  }
  body->setSleepingThresholds(SleepLinearOf(rb), SleepAngularOf(rb));
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
  RigidbodyImpl& b = *rb->impl();
  if (!b.active) return;
  RemoveBodyFromWorld(b);
  const btTransform bodyPose = Pose(rb->transform());
  const btTransform invBody = bodyPose.inverse();
  for (Collider* c : b.phys.colliders) c->impl()->relBody = invBody * ColliderWorldFrame(c);
  for (Collider* c : b.triggers) c->impl()->relBody = invBody * ColliderWorldFrame(c);

  b.compound.reset();
  btCollisionShape* shape = nullptr;
  const auto& solids = b.phys.colliders;
  if (solids.empty()) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder.get();
    b.comLocal = btVector3(0, 0, 0);
  } else if (solids.size() == 1 && solids[0]->impl()->relBody.getRotation().angleShortestPath(
                                       btQuaternion::getIdentity()) < 1e-4f) {
    // One collider, not turned: Bullet simulates its shape directly about its centre.
    shape = solids[0]->impl()->shape.get();
    b.comLocal = solids[0]->impl()->relBody.getOrigin();
  } else {
    btVector3 com(0, 0, 0);
    float total = 0;
    for (Collider* c : solids) {
      com += c->impl()->relBody.getOrigin() * c->impl()->volume;
      total += c->impl()->volume;
    }
    com /= std::max(total, 1e-9f);
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    const btTransform invCom(btQuaternion::getIdentity(), -com);
    for (Collider* c : solids)
      b.compound->addChildShape(invCom * c->impl()->relBody, c->impl()->shape.get());
    shape = b.compound.get();
    b.comLocal = com;
  }
  b.body->setCollisionShape(shape);
  ApplyBodySettings(b);
  const btTransform t = BodyTransformFromScene(b);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->setCenterOfMassTransform(t);
  b.seenVersion = rb->transform()->version();
  if (Finite(t)) {
    b.lastFinitePose = t;
  } else {
    b.seenVersion = 0;  // the next step puts it back
  }
  b.seenTeleports = rb->transform()->teleports();
  b.seenOwnMoves = rb->transform()->ownMoves();
  AddBodyToWorld(b);
  InvalidateJointsOf(rb);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  RigidbodyImpl& b = *rb->impl();
  if (b.active) return;
  b.owner = rb;
  b.active = true;
  if (!b.body) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.placeholder.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.phys.body = &b;
    b.phys.isBody = true;
    b.body->setUserPointer(&b.phys);
  }
  b.depth = Depth(rb->transform());
  bodies_.push_back(&b);
  bodiesUnsorted_ = true;
  // Colliders below that were static, or belonged to a body further up, are now this body's.
  std::vector<Rigidbody*> losers;
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
    ColliderImpl& ci = *c->impl();
    if (!ci.active || ci.body == rb || FindBodyFor(c, nullptr) != rb) continue;
    if (ci.body && std::find(losers.begin(), losers.end(), ci.body) == losers.end())
      losers.push_back(ci.body);
    ForgetPairsOf(c, false);
    DetachCollider(c);
    AttachCollider(c, rb);
  }
  for (Rigidbody* other : losers) RebuildBody(other);
  RebuildBody(rb);
  if (b.hasPendingVelocity && !rb->isKinematic()) {
    b.body->setLinearVelocity(ToBt(b.pendingVelocity));
    b.body->setAngularVelocity(ToBt(b.pendingAngularVelocity));
  }
  b.hasPendingVelocity = false;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  RigidbodyImpl& b = *rb->impl();
  if (!b.active) return;
  InvalidateJointsOf(rb);
  RemoveBodyFromWorld(b);
  b.active = false;
  std::erase(bodies_, &b);
  // Its joints are gone; what is left of its pairs goes from both sides.
  const auto excluded = std::move(b.excludedWith);
  b.excludedWith.clear();
  for (const auto& [other, joints] : excluded)
    std::erase_if(other->impl()->excludedWith, [rb](const auto& e) { return e.first == rb; });
  std::vector<Collider*> colliders = b.phys.colliders;
  colliders.insert(colliders.end(), b.triggers.begin(), b.triggers.end());
  std::vector<Rigidbody*> gainers;
  for (Collider* c : colliders) {
    DetachCollider(c);
    if (c->pendingDestroy() || c->gameObject()->pendingDestroy()) {
      // Going too: leave it out rather than make it static for a moment.
      ForgetPairsOf(c, true);
      c->impl()->active = false;
      continue;
    }
    if (Rigidbody* up = FindBodyFor(c, rb)) {
      AttachCollider(c, up);
      if (std::find(gainers.begin(), gainers.end(), up) == gainers.end()) gainers.push_back(up);
    } else {
      AddStaticObject(c);
    }
  }
  b.phys.colliders.clear();
  ++filterVersion_;
  b.triggers.clear();
  for (Rigidbody* up : gainers) RebuildBody(up);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
  RigidbodyImpl& b = *rb->impl();
  if (!b.active) return;
  // Kinds and filters may change: take the body out and put it back.
  const bool wasIn = b.inWorld;
  RemoveBodyFromWorld(b);
  ApplyBodySettings(b);
  if (wasIn) AddBodyToWorld(b);
}

void PhysicsWorld::SortBodies() {
  for (RigidbodyImpl* b : bodies_) b->depth = Depth(b->owner->transform());
  std::stable_sort(
      bodies_.begin(), bodies_.end(),
      [](const RigidbodyImpl* x, const RigidbodyImpl* y) { return x->depth < y->depth; });
  bodiesUnsorted_ = false;
}

void PhysicsWorld::Stop(RigidbodyImpl& b) {
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
  b.preStepVelocity = glm::vec3(0.0f);
}

void PhysicsWorld::PlaceTriggers(RigidbodyImpl& b) {
  if (b.triggers.empty()) return;
  const btTransform bodyPose =
      b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comLocal);
  for (Collider* c : b.triggers) {
    ColliderImpl& ci = *c->impl();
    ci.object->setWorldTransform(bodyPose * ci.relBody);
    dynamics_->updateSingleAabb(ci.object.get());
  }
}

}  // namespace engine
