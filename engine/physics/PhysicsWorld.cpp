#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Bullet multiplies the two materials; the game's numbers assume their average.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

constexpr float kSleepLinear = 0.3f;
constexpr float kSleepAngular = 0.4f;
constexpr float kMassRatioWarning = 10.0f;

btTransform Pose(const Transform* t) {
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

ColliderPair MakePair(Collider* a, Collider* b) {
  if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
  return {a, b};
}

Collider* ColliderOf(const PhysObject* p, int index) {
  if (p->colliders.size() == 1) return p->colliders[0];
  if (index >= 0 && index < static_cast<int>(p->colliders.size()))
    return p->colliders[static_cast<size_t>(index)];
  return nullptr;
}

glm::vec3 PreStepVelocity(const PhysObject* p) {
  return p->body ? p->body->preStepVelocity : glm::vec3(0.0f);
}

bool IsDynamicBody(const PhysObject* p) {
  return p->isBody && p->body && p->body->owner && !p->body->owner->isKinematic();
}

// Sends a collision or trigger message to the collider's object and, when the collider sits on
// a child, to its body's object as well. Like the usual engines, disabled components get it too,
// so that a collision can switch one on.
template <class Fn>
void SendToObjects(Collider* self, Fn&& fn) {
  GameObject* objects[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody())
    if (rb->gameObject() != objects[0]) objects[1] = rb->gameObject();
  for (GameObject* go : objects) {
    if (!go || !go->alive() || !go->activeInHierarchy()) continue;
    const Ref<GameObject> keep(go);
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) targets.emplace_back(c.get());
    for (auto& r : targets) {
      Component* c = r.get();
      if (!c || !c->awoken() || c->pendingDestroy()) continue;
      if (!keep || !go->activeInHierarchy()) break;
      fn(c);
    }
  }
}

}  // namespace

// Decides which pairs of objects Bullet looks at. Continuous collision detection asks it too,
// so jointed neighbours stay apart there as well.
struct PhysicsWorld::OverlapFilter : btOverlapFilterCallback {
  explicit OverlapFilter(PhysicsWorld* w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
  PhysicsWorld* world;
};

PhysicsWorld::PhysicsWorld() {
  for (auto& row : layerMatrix_) row = 0xffffffffu;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), config_.get());
  filter_ = std::make_unique<OverlapFilter>(this);
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->setGravity(ToBt(gravity_));
  dynamics_->getSolverInfo().m_numIterations = solverIterations_;
  dynamics_->setInternalTickCallback(&PhysicsWorld::TickCallback, this);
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

// ---------------------------------------------------------------- filtering

bool PhysicsWorld::CollidersMayTouch(const Collider* a, const Collider* b) const {
  if (!LayersCollide(a->impl()->layer, b->impl()->layer)) return false;
  if (ignored_.empty()) return true;
  Collider* x = const_cast<Collider*>(a);
  Collider* y = const_cast<Collider*>(b);
  return !ignored_.count(MakePair(x, y));
}

bool PhysicsWorld::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
  const auto* p0 = static_cast<const PhysObject*>(o0->getUserPointer());
  const auto* p1 = static_cast<const PhysObject*>(o1->getUserPointer());
  if (!p0 || !p1 || p0->colliders.empty() || p1->colliders.empty()) return false;
  if (p0->body && p0->body == p1->body) return false;
  if (!p0->trigger && !p1->trigger) {
    // Static and kinematic things never push each other.
    if (!IsDynamicBody(p0) && !IsDynamicBody(p1)) return false;
  } else if (!p0->body && !p1->body) {
    return false;  // a trigger reports bodies only
  }
  if (p0->body && p1->body && !jointExcluded_.empty()) {
    auto it = jointExcluded_.find(p0->body->owner);
    if (it != jointExcluded_.end() && it->second.count(p1->body->owner)) return false;
  }
  for (const Collider* a : p0->colliders)
    for (const Collider* b : p1->colliders)
      if (CollidersMayTouch(a, b)) return true;
  return false;
}

void PhysicsWorld::Refilter(btCollisionObject* obj) {
  // Bullet keeps pairs it has found; taking the object out and back in makes it ask again.
  if (btRigidBody* rb = btRigidBody::upcast(obj)) {
    auto* p = static_cast<PhysObject*>(rb->getUserPointer());
    if (p && p->body && p->body->inWorld) {
      RemoveBodyFromWorld(*p->body);
      AddBodyToWorld(*p->body);
    }
    return;
  }
  if (!obj->getBroadphaseHandle()) return;
  const int group = obj->getBroadphaseHandle()->m_collisionFilterGroup;
  const int mask = obj->getBroadphaseHandle()->m_collisionFilterMask;
  dynamics_->removeCollisionObject(obj);
  dynamics_->addCollisionObject(obj, group, mask);
}

// ---------------------------------------------------------------- settings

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

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Warning("Physics::IgnoreCollision: both colliders are needed");
    return;
  }
  if (a == b) return;
  const ColliderPair key = MakePair(a, b);
  const bool had = ignored_.count(key) > 0;
  if (had == ignore) return;
  if (ignore) {
    ignored_.insert(key);
  } else {
    ignored_.erase(key);
  }
  for (Collider* c : {a, b}) {
    ColliderImpl* ci = c->impl();
    if (!ci->active) continue;
    if (ci->object) {
      Refilter(ci->object.get());
    } else if (ci->body && ci->body->impl()->inWorld) {
      Refilter(ci->body->impl()->body.get());
    }
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  if (!a || !b) return false;
  return ignored_.count(MakePair(const_cast<Collider*>(a), const_cast<Collider*>(b))) > 0;
}

void PhysicsWorld::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
    Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(l1) +
               " and " + std::to_string(l2));
    return;
  }
  const bool was = !LayersCollide(l1, l2);
  if (was == ignore) return;
  if (ignore) {
    layerMatrix_[l1] &= ~(1u << l2);
    layerMatrix_[l2] &= ~(1u << l1);
  } else {
    layerMatrix_[l1] |= 1u << l2;
    layerMatrix_[l2] |= 1u << l1;
  }
  // Pairs already found must be asked again.
  for (RigidbodyImpl* b : bodies_)
    if (b->inWorld) Refilter(b->body.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int l1, int l2) const {
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
  return !LayersCollide(l1, l2);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::BuildColliderShape(Collider* c) {
  ColliderImpl& ci = *c->impl();
  const glm::vec3 scale = glm::abs(c->transform()->lossyScale());
  ci.builtScale = c->transform()->lossyScale();
  glm::vec3 centre(0.0f);
  constexpr float kMin = 1e-3f;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) {
    const glm::vec3 half = glm::max(glm::abs(box->size()) * scale * 0.5f, glm::vec3(kMin));
    ci.shape = std::make_unique<btBoxShape>(ToBt(half));
    ci.innerRadius = std::min({half.x, half.y, half.z});
    ci.volume = 8.0f * half.x * half.y * half.z;
    centre = box->center();
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
    const float r =
        std::max(std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z}), kMin);
    ci.shape = std::make_unique<btSphereShape>(r);
    ci.innerRadius = r;
    ci.volume = 4.18879f * r * r * r;
    centre = sphere->center();
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
    const int dir = std::clamp(cap->direction(), 0, 2);
    const float across = dir == 0   ? std::max(scale.y, scale.z)
                         : dir == 1 ? std::max(scale.x, scale.z)
                                    : std::max(scale.x, scale.y);
    const float r = std::max(std::abs(cap->radius()) * across, kMin);
    const float h = std::abs(cap->height()) * scale[dir];
    const float cylinder = std::max(h - 2.0f * r, 0.0f);
    if (dir == 0) {
      ci.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    } else if (dir == 1) {
      ci.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    } else {
      ci.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
    ci.innerRadius = r;
    ci.volume = 3.14159f * r * r * (cylinder + 4.0f / 3.0f * r);
    centre = cap->center();
  } else {
    ci.shape = std::make_unique<btSphereShape>(0.5f);
    ci.innerRadius = 0.5f;
    ci.volume = 0.52f;
  }
  ci.centre = btTransform(btQuaternion::getIdentity(), ToBt(centre * c->transform()->lossyScale()));
}

btTransform PhysicsWorld::ColliderWorldFrame(const Collider* c) const {
  return Pose(c->transform()) * c->impl()->centre;
}

Rigidbody* PhysicsWorld::FindBodyFor(Collider* c, const Rigidbody* excluding) const {
  for (Transform* t = c->transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb != excluding && rb->impl()->active) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::AddStaticObject(Collider* c) {
  ColliderImpl& ci = *c->impl();
  ci.body = nullptr;
  ci.object = std::make_unique<btCollisionObject>();
  ci.object->setCollisionShape(ci.shape.get());
  ci.object->setWorldTransform(ColliderWorldFrame(c));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  ci.object->setCollisionFlags(flags);
  ci.object->setFriction(c->friction());
  ci.object->setRestitution(c->bounciness());
  // Triggers must keep seeing bodies that fell asleep inside them.
  if (c->isTrigger()) ci.object->forceActivationState(DISABLE_DEACTIVATION);
  ci.phys = PhysObject{};
  ci.phys.colliders = {c};
  ci.phys.trigger = c->isTrigger();
  ci.object->setUserPointer(&ci.phys);
  dynamics_->addCollisionObject(ci.object.get(), 1, -1);
  statics_.push_back(c);
}

void PhysicsWorld::RemoveStaticObject(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (ci.object) {
    dynamics_->removeCollisionObject(ci.object.get());
    ci.object.reset();
  }
  std::erase(statics_, c);
}

void PhysicsWorld::AttachCollider(Collider* c, Rigidbody* body) {
  ColliderImpl& ci = *c->impl();
  RigidbodyImpl& b = *body->impl();
  ci.body = body;
  ci.relBody = Pose(body->transform()).inverse() * ColliderWorldFrame(c);
  if (c->isTrigger()) {
    ci.object = std::make_unique<btCollisionObject>();
    ci.object->setCollisionShape(ci.shape.get());
    ci.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ci.object->forceActivationState(DISABLE_DEACTIVATION);
    ci.phys = PhysObject{};
    ci.phys.body = &b;
    ci.phys.colliders = {c};
    ci.phys.trigger = true;
    ci.object->setUserPointer(&ci.phys);
    ci.object->setWorldTransform(ColliderWorldFrame(c));
    dynamics_->addCollisionObject(ci.object.get(), 1, -1);
    b.triggers.push_back(c);
  } else {
    b.phys.colliders.push_back(c);
  }
}

void PhysicsWorld::DetachCollider(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (!ci.body) {
    RemoveStaticObject(c);
    return;
  }
  RigidbodyImpl& b = *ci.body->impl();
  if (ci.object) {
    dynamics_->removeCollisionObject(ci.object.get());
    ci.object.reset();
  }
  std::erase(b.triggers, c);
  std::erase(b.phys.colliders, c);
  ci.body = nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (ci.active) return;
  ci.active = true;
  ci.layer = c->gameObject()->layer();
  ci.seenVersion = c->transform()->version();
  BuildColliderShape(c);
  if (Rigidbody* rb = FindBodyFor(c, nullptr)) {
    AttachCollider(c, rb);
    if (!c->isTrigger()) RebuildBody(rb);
  } else {
    AddStaticObject(c);
  }
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (!ci.active) return;
  ci.active = false;
  ForgetPairsOf(c, true);
  Rigidbody* body = ci.body;
  const bool solid = body && !c->isTrigger();
  DetachCollider(c);
  // The body's shape still points at this collider's; rebuild it before that shape can go.
  if (solid) RebuildBody(body);
  std::erase_if(ignored_, [c](const ColliderPair& p) { return p.a == c || p.b == c; });
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (!ci.active) return;
  Rigidbody* body = ci.body;
  DetachCollider(c);
  if (body) RebuildBody(body);  // drop the old shape from the body before it is freed
  BuildColliderShape(c);
  if (Rigidbody* rb = FindBodyFor(c, nullptr)) {
    AttachCollider(c, rb);
    RebuildBody(rb);
  } else {
    AddStaticObject(c);
  }
}

void PhysicsWorld::ColliderMaterialChanged(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (!ci.active) return;
  if (ci.object) {
    ci.object->setFriction(c->friction());
    ci.object->setRestitution(c->bounciness());
  } else if (ci.body) {
    ApplyBodySettings(*ci.body->impl());
  }
}

void PhysicsWorld::ForgetPairsOf(Collider* c, bool sendExits) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a != c && it->first.b != c) {
      ++it;
      continue;
    }
    if (sendExits && it->second.trigger) {
      // The other side hears that the collider left; the side going away does not.
      PendingEvent e;
      e.kind = PendingEvent::Kind::TriggerExit;
      e.a = it->first.a;
      e.b = it->first.b;
      e.toA = it->first.a != c;
      e.toB = it->first.b != c;
      exitsFromRemoval_.push_back(std::move(e));
    }
    it = pairs_.erase(it);
  }
}

// ---------------------------------------------------------------- bodies

btTransform PhysicsWorld::BodyTransformFromScene(const RigidbodyImpl& b) const {
  return Pose(b.owner->transform()) * btTransform(btQuaternion::getIdentity(), b.comLocal);
}

void PhysicsWorld::AddBodyToWorld(RigidbodyImpl& b) {
  if (b.inWorld) return;
  dynamics_->addRigidBody(b.body.get(), 1, -1);
  b.inWorld = true;
  if (b.owner->isKinematic()) b.body->forceActivationState(DISABLE_DEACTIVATION);
  if (!b.owner->useGravity() || b.owner->isKinematic()) b.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::RemoveBodyFromWorld(RigidbodyImpl& b) {
  if (!b.inWorld) return;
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
    body->setCcdMotionThreshold(r * 0.5f);
    body->setCcdSweptSphereRadius(r * 0.8f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  if (!b.phys.colliders.empty()) {
    body->setFriction(b.phys.colliders[0]->friction());
    body->setRestitution(b.phys.colliders[0]->bounciness());
  }
  body->setSleepingThresholds(kSleepLinear, kSleepAngular);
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
  for (auto& [other, set] : jointExcluded_) set.erase(rb);
  jointExcluded_.erase(rb);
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

// ---------------------------------------------------------------- joints

void PhysicsWorld::AddJoint(Joint* j) {
  JointImpl& ji = *j->impl();
  ji.owner = j;
  ji.active = true;
  if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
  BuildJoint(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  DestroyConstraint(j);
  j->impl()->active = false;
  // Switched back on, a joint starts afresh from the placement of that moment.
  j->impl()->haveFrames = false;
  std::erase(joints_, j);
}

void PhysicsWorld::JointChanged(Joint* j) {
  JointImpl& ji = *j->impl();
  if (!ji.active) return;
  DestroyConstraint(j);
  ji.haveFrames = false;
  BuildJoint(j);
}

void PhysicsWorld::InvalidateJointsOf(Rigidbody* rb) {
  for (Joint* j : joints_) {
    JointImpl& ji = *j->impl();
    if (ji.constraint && (ji.a == rb || ji.b == rb)) {
      DestroyConstraint(j);
      jointsDirty_ = true;
    }
  }
}

void PhysicsWorld::DestroyConstraint(Joint* j) {
  JointImpl& ji = *j->impl();
  if (!ji.constraint) return;
  dynamics_->removeConstraint(ji.constraint.get());
  ji.constraint.reset();
  if (ji.excludes && ji.a && ji.b) {
    auto drop = [this](const Rigidbody* x, const Rigidbody* y) {
      auto it = jointExcluded_.find(x);
      if (it == jointExcluded_.end()) return;
      auto jt = it->second.find(y);
      if (jt != it->second.end() && --jt->second <= 0) it->second.erase(jt);
      if (it->second.empty()) jointExcluded_.erase(it);
    };
    drop(ji.a, ji.b);
    drop(ji.b, ji.a);
  }
  ji.excludes = false;
  ji.a = ji.b = nullptr;
  if (ji.active) jointsDirty_ = true;
}

void PhysicsWorld::BuildJoints() {
  jointsDirty_ = false;
  for (size_t i = 0; i < joints_.size(); ++i) {
    Joint* j = joints_[i];
    if (j->impl()->active && !j->impl()->constraint) BuildJoint(j);
  }
}

namespace {

// Basis whose columns are the joint's axes in the body's space.
btMatrix3x3 JointBasis(const Joint* j) {
  glm::mat3 m(1.0f);
  if (dynamic_cast<const HingeJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Hinge, j->axis(), glm::vec3(0.0f));
  else if (auto* cj = dynamic_cast<const CharacterJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Character, cj->axis(), cj->swingAxis());
  // glm is column-major, btMatrix3x3 takes rows.
  return btMatrix3x3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

}  // namespace

bool PhysicsWorld::BuildJoint(Joint* j) {
  JointImpl& ji = *j->impl();
  if (ji.constraint) return true;
  Rigidbody* a = j->GetComponent<Rigidbody>();
  if (!a || !a->impl()->active) {
    if (!ji.warned)
      Log::Warning("Joint on '" + j->gameObject()->name() + "' needs a Rigidbody on its object");
    ji.warned = true;
    return false;
  }
  Rigidbody* b = j->connectedBody();
  if (b == a) {
    if (!ji.warned)
      Log::Warning("Joint on '" + j->gameObject()->name() + "' is connected to its own body");
    ji.warned = true;
    return false;
  }
  if (b && !b->impl()->active) return false;  // the other body is not simulated right now

  if (!ji.haveFrames || ji.framesFor != b) {
    const btTransform poseA = Pose(a->transform());
    const btTransform frameA(JointBasis(j), ToBt(j->anchor() * a->transform()->lossyScale()));
    const btTransform world = poseA * frameA;
    btTransform frameB;
    if (b) {
      const btTransform poseB = Pose(b->transform());
      frameB = poseB.inverse() * world;
      if (j->autoConfigureConnectedAnchor()) {
        const glm::vec3 scaleB = b->transform()->lossyScale();
        glm::vec3 anchorB = ToGlm(frameB.getOrigin());
        for (int k = 0; k < 3; ++k)
          anchorB[k] = std::abs(scaleB[k]) > 1e-6f ? anchorB[k] / scaleB[k] : 0.0f;
        JointImpl::StoreConnectedAnchor(j, anchorB);
      } else {
        frameB.setOrigin(ToBt(j->connectedAnchor() * b->transform()->lossyScale()));
      }
    } else {
      frameB = world;
      if (j->autoConfigureConnectedAnchor()) {
        JointImpl::StoreConnectedAnchor(j, ToGlm(world.getOrigin()));
      } else {
        frameB.setOrigin(ToBt(j->connectedAnchor()));
      }
    }
    ji.frameA = frameA;
    ji.frameB = frameB;
    ji.haveFrames = true;
    ji.framesFor = b;
  }

  RigidbodyImpl& ai = *a->impl();
  btRigidBody& rbA = *ai.body;
  btRigidBody& rbB = b ? *b->impl()->body : btTypedConstraint::getFixedBody();
  const btTransform inA =
      btTransform(btQuaternion::getIdentity(), ai.comLocal).inverse() * ji.frameA;
  const btTransform inB =
      b ? btTransform(btQuaternion::getIdentity(), b->impl()->comLocal).inverse() * ji.frameB
        : ji.frameB;

  if (auto* cj = dynamic_cast<CharacterJoint*>(j)) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, rbB, inA, inB);
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    const float lo = glm::radians(std::min(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float hi = glm::radians(std::max(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float s1 = glm::radians(std::abs(cj->swing1Limit()));
    const float s2 = glm::radians(std::abs(cj->swing2Limit()));
    c->setAngularLowerLimit(btVector3(lo, -s1, -s2));
    c->setAngularUpperLimit(btVector3(hi, s1, s2));
    ji.constraint = std::move(c);
  } else if (auto* hj = dynamic_cast<HingeJoint*>(j)) {
    auto c = std::make_unique<btHingeConstraint>(rbA, rbB, inA, inB, false);
    if (hj->useLimits())
      c->setLimit(glm::radians(std::min(hj->minLimit(), hj->maxLimit())),
                  glm::radians(std::max(hj->minLimit(), hj->maxLimit())));
    ji.constraint = std::move(c);
  } else {
    ji.constraint = std::make_unique<btFixedConstraint>(rbA, rbB, inA, inB);
  }
  const int iterations = std::max(a->solverIterations(), b ? b->solverIterations() : 0);
  if (iterations > 0) ji.constraint->setOverrideNumSolverIterations(iterations);
  dynamics_->addConstraint(ji.constraint.get(), !j->enableCollision());
  ji.a = a;
  ji.b = b;
  ji.excludes = b && !j->enableCollision();
  if (ji.excludes) {
    ++jointExcluded_[a][b];
    ++jointExcluded_[b][a];
    // Drop a pair Bullet may already hold between them.
    if (ai.inWorld && b->impl()->inWorld)
      dynamics_->getPairCache()->removeOverlappingPair(ai.body->getBroadphaseHandle(),
                                                       b->impl()->body->getBroadphaseHandle(),
                                                       dispatcher_.get());
  }
  rbA.activate(true);
  if (b) rbB.activate(true);
  if (b && !a->isKinematic() && !b->isKinematic() && !ji.warnedRatio) {
    const float ma = std::max(a->mass(), 1e-4f), mb = std::max(b->mass(), 1e-4f);
    const float ratio = std::max(ma, mb) / std::min(ma, mb);
    if (ratio > kMassRatioWarning) {
      Log::Warning("Joint between '" + a->gameObject()->name() + "' and '" +
                   b->gameObject()->name() + "': mass ratio " + std::to_string(ratio) +
                   " is large; the joint may stretch or shake");
      ji.warnedRatio = true;
    }
  }
  return true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncFromScene() {
  if (bodiesUnsorted_) SortBodies();
  const float dt = stepDt_;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidbodyImpl& b = *bodies_[i];
    Rigidbody* rb = b.owner;
    bool refilter = false;
    bool rebuild = false;
    for (Collider* c : b.phys.colliders) {
      const int layer = c->gameObject()->layer();
      if (layer != c->impl()->layer) {
        c->impl()->layer = layer;
        refilter = true;
      }
    }
    for (Collider* c : b.triggers) {
      const int layer = c->gameObject()->layer();
      if (layer != c->impl()->layer) {
        c->impl()->layer = layer;
        Refilter(c->impl()->object.get());
      }
    }
    Transform* t = rb->transform();
    if (t->version() != b.seenVersion) {
      for (Collider* c : b.phys.colliders)
        if (c->transform()->lossyScale() != c->impl()->builtScale) rebuild = true;
      if (rebuild) {
        for (Collider* c : b.phys.colliders) BuildColliderShape(c);
        RebuildBody(rb);
        refilter = false;
      } else {
        const btTransform pose = BodyTransformFromScene(b);
        b.body->setWorldTransform(pose);
        if (!rb->isKinematic()) {
          // Moved by code: a teleport, not a sweep.
          b.body->setInterpolationWorldTransform(pose);
          b.body->activate(true);
        }
        b.seenVersion = t->version();
      }
    }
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
    const int layer = c->gameObject()->layer();
    if (layer != ci.layer) {
      ci.layer = layer;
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
}

void PhysicsWorld::WriteBack() {
  for (RigidbodyImpl* bp : bodies_) {
    RigidbodyImpl& b = *bp;
    Rigidbody* rb = b.owner;
    Transform* t = rb->transform();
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
    if (!b.body->isActive() && t->version() == b.seenVersion) continue;
    btVector3 w = b.body->getAngularVelocity();
    const float maxW = rb->maxAngularVelocity();
    if (maxW > 0 && w.length2() > maxW * maxW) b.body->setAngularVelocity(w * (maxW / w.length()));
    const btTransform pose =
        b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comLocal);
    t->SetWorldPoseFromSimulation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b.seenVersion = t->version();
  }
}

void PhysicsWorld::CollectContacts() {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const auto* p0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
    const auto* p1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
    if (!p0 || !p1) continue;
    const bool trigger = p0->trigger || p1->trigger;
    if (!trigger && !IsDynamicBody(p0) && !IsDynamicBody(p1)) continue;
    const glm::vec3 v0 = PreStepVelocity(p0);
    const glm::vec3 v1 = PreStepVelocity(p1);
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const float d = pt.getDistance();
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from body1 towards body0
      if (d > kContactOffset) {
        // A point Bullet predicted for a fast body counts when the gap closes within the step.
        const float closing = -glm::dot(v0 - v1, normal);
        if (d - closing * stepDt_ > kContactOffset) continue;
      }
      Collider* c0 = ColliderOf(p0, pt.m_index0);
      Collider* c1 = ColliderOf(p1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!CollidersMayTouch(c0, c1)) continue;
      const ColliderPair key = MakePair(c0, c1);
      auto [it, inserted] = pairs_.try_emplace(key);
      PairState& st = it->second;
      const bool fresh = inserted || stepIndex_ - st.lastSeen > kContactGraceSteps;
      if (fresh) {
        PendingEvent e;
        e.kind = trigger ? PendingEvent::Kind::TriggerEnter : PendingEvent::Kind::CollisionEnter;
        e.a = key.a;
        e.b = key.b;
        const bool zeroIsA = key.a == c0;
        e.relativeVelocity = zeroIsA ? v0 - v1 : v1 - v0;
        st.eventIndex = static_cast<int>(events_.size());
        events_.push_back(std::move(e));
      }
      if (st.eventStep == stepIndex_ || fresh) {
        st.eventStep = stepIndex_;
        PendingEvent& e = events_[static_cast<size_t>(st.eventIndex)];
        if (e.kind == PendingEvent::Kind::CollisionEnter) {
          const bool zeroIsA = key.a == c0;
          ContactPoint cp;
          cp.point = ToGlm(zeroIsA ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
          cp.normal = zeroIsA ? normal : -normal;
          cp.separation = d;
          cp.thisCollider = key.a;
          cp.otherCollider = key.b;
          e.contacts.push_back(cp);
        }
      }
      st.lastSeen = stepIndex_;
      st.trigger = trigger;
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (stepIndex_ - it->second.lastSeen <= kContactGraceSteps) {
      ++it;
      continue;
    }
    if (it->second.trigger) {
      PendingEvent e;
      e.kind = PendingEvent::Kind::TriggerExit;
      e.a = it->first.a;
      e.b = it->first.b;
      events_.push_back(std::move(e));
    }
    it = pairs_.erase(it);
  }
}

void PhysicsWorld::DeliverEvents() {
  if (delivering_) return;
  std::vector<PendingEvent> events = std::move(exitsFromRemoval_);
  exitsFromRemoval_.clear();
  for (auto& e : events_) events.push_back(std::move(e));
  events_.clear();
  delivering_ = true;
  for (PendingEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      if (side == 0 ? !e.toA : !e.toB) continue;
      Collider* self = side == 0 ? e.a.get() : e.b.get();
      Collider* other = side == 0 ? e.b.get() : e.a.get();
      if (!self || !other) continue;
      switch (e.kind) {
        case PendingEvent::Kind::CollisionEnter: {
          Collision col;
          col.collider = other;
          col.rigidbody = other->attachedRigidbody();
          col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
          col.transform = col.gameObject->transform();
          col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
          col.contacts = e.contacts;
          if (side == 1) {
            for (ContactPoint& cp : col.contacts) {
              cp.normal = -cp.normal;
              std::swap(cp.thisCollider, cp.otherCollider);
            }
          }
          SendToObjects(self, [&](Component* c) { c->OnCollisionEnter(col); });
          break;
        }
        case PendingEvent::Kind::TriggerEnter:
          SendToObjects(self, [&](Component* c) {
            if (Collider* o = side == 0 ? e.b.get() : e.a.get()) c->OnTriggerEnter(o);
          });
          break;
        case PendingEvent::Kind::TriggerExit:
          SendToObjects(self, [&](Component* c) {
            if (Collider* o = side == 0 ? e.b.get() : e.a.get()) c->OnTriggerExit(o);
          });
          break;
      }
    }
  }
  delivering_ = false;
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

// ---------------------------------------------------------------- queries

namespace {

// Queries read the object's layer as it is now, not as the last step saw it.
bool InMask(const Collider* c, int layerMask) {
  return (static_cast<unsigned>(layerMask) >> (c->gameObject()->layer() & 31)) & 1u;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(int mask, bool nearest) : layerMask(mask), nearestOnly(nearest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* p = static_cast<const PhysObject*>(obj->getUserPointer());
    if (!p || p->trigger) return false;
    for (const Collider* c : p->colliders)
      if (InMask(c, layerMask)) return true;
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const auto* p = static_cast<const PhysObject*>(r.m_collisionObject->getUserPointer());
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = p ? ColliderOf(p, index) : nullptr;
    if (!c || c->isTrigger() || !InMask(c, layerMask)) return m_closestHitFraction;
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Hit hit;
    hit.fraction = r.m_hitFraction;
    hit.collider = c;
    hit.normal = ToGlm(n);
    hits.push_back(hit);
    if (nearestOnly) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
    }
    return m_closestHitFraction;
  }
  struct Hit {
    float fraction = 0;
    Collider* collider = nullptr;
    glm::vec3 normal{0.0f};
  };
  int layerMask;
  bool nearestOnly;
  std::vector<Hit> hits;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* q, int mask) : query(q), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == query) return false;
    const auto* p = static_cast<const PhysObject*>(obj->getUserPointer());
    return p && !p->colliders.empty();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other =
        firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? i1 : i0;
    const auto* p = static_cast<const PhysObject*>(other->getUserPointer());
    Collider* c = p ? ColliderOf(p, index) : nullptr;
    if (c && InMask(c, layerMask) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
  const btCollisionObject* query;
  int layerMask;
  std::vector<Collider*> found;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, int layerMask, bool nearestOnly) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  if (!(len > 1e-9f) || !(maxDistance > 0) || !std::isfinite(len)) return out;
  const float dist = std::min(maxDistance, 1e6f);
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * dist);
  RayCollector cb(layerMask, nearestOnly);
  dynamics_->rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RayCollector::Hit& x, const RayCollector::Hit& y) {
              return x.fraction < y.fraction;
            });
  const size_t count = nearestOnly ? std::min<size_t>(cb.hits.size(), 1) : cb.hits.size();
  for (size_t i = 0; i < count; ++i) {
    const RayCollector::Hit& h = cb.hits[i];
    RaycastHit hit;
    hit.distance = h.fraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : h.normal;
    hit.collider = h.collider;
    hit.rigidbody = h.collider->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : h.collider->transform();
    out.push_back(hit);
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   int layerMask) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb(&query, layerMask);
  dynamics_->contactTest(&query, cb);
  return cb.found;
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
