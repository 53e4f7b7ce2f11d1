// Collider shapes, and which body each collider belongs to (or none: a static object).

#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Gives each collider a Bullet shape and a place in the world: it joins the nearest active body at
// or above it, or becomes a static object of its own. AddCollider builds the shape first, since
// both ways of placing it use ci.shape, then asks FindBodyFor which way to go. A solid collider on
// a body has no collision object and reaches Bullet through RebuildBody, while triggers and
// statics own one in ci.object. ci.body records the choice for the calls that undo it. Adding and
// removing bump contactsVersion_ and filterVersion_, so that remembered contacts and cached layer
// bits are dropped.
void PhysicsWorld::BuildColliderShape(Collider* c) {
  ColliderImpl& ci = *c->impl();
  const glm::vec3 scale = glm::abs(c->transform()->lossyScale());
  // Sizes use the absolute scale, but the centre below takes the signed one: with an x scale of
  // -2, a centre at x 1 lands at -2.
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
    // Bullet's capsule height is only the straight part between the cap centres, while height()
    // counts the caps too. Height 2 and radius 0.5 at scale 1 give a cylinder of 1; a height below
    // the diameter gives 0, which leaves a sphere.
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

// Walks from the collider's own object up to the root, so the nearest active body wins and
// inactive ones are passed over. A body given as excluding is treated as if it were not there;
// null means the collider is static.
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
  ++contactsVersion_;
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
  // Triggers must keep seeing bodies that fell asleep inside them. A solid static object is
  // asleep for good, as Bullet keeps its static bodies: a pair of it and a sleeping body then
  // skips the narrow phase.
  ci.object->forceActivationState(c->isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  ci.phys = PhysObject{};
  ci.phys.colliders = {c};
  ci.phys.trigger = c->isTrigger();
  // The new PhysObject must not match an old cached layer word. This and the user pointer come
  // before the object is added, because PairAllowed refuses a pair whose user pointer is null.
  ++filterVersion_;
  ci.object->setUserPointer(&ci.phys);
  // Solid statics are what a body that sweeps against static colliders only may meet.
  dynamics_->addCollisionObject(
      ci.object.get(), c->isTrigger() ? kBodyFilterGroup : kStaticFilterGroup, kAllFilterGroups);
  statics_.push_back(c);
}

void PhysicsWorld::RemoveStaticObject(Collider* c) {
  ++contactsVersion_;
  ColliderImpl& ci = *c->impl();
  if (ci.object) {
    dynamics_->removeCollisionObject(ci.object.get());
    ci.object.reset();
  }
  std::erase(statics_, c);
}

void PhysicsWorld::AttachCollider(Collider* c, Rigidbody* body) {
  ++contactsVersion_;
  ColliderImpl& ci = *c->impl();
  RigidbodyImpl& b = *body->impl();
  ci.body = body;
  // The collider's frame as seen from the body, true for the placement at this moment.
  ci.relBody = Pose(body->transform()).inverse() * ColliderWorldFrame(c);
  if (c->isTrigger()) {
    ci.object = std::make_unique<btCollisionObject>();
    ci.object->setCollisionShape(ci.shape.get());
    ci.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ci.object->forceActivationState(DISABLE_DEACTIVATION);
    ci.phys = PhysObject{};
    // With the body named here, PairAllowed turns down pairs of this trigger and its own body.
    ci.phys.body = &b;
    ci.phys.colliders = {c};
    ci.phys.trigger = true;
    ++filterVersion_;
    ci.object->setUserPointer(&ci.phys);
    ci.object->setWorldTransform(ColliderWorldFrame(c));
    dynamics_->addCollisionObject(ci.object.get(), kBodyFilterGroup, kAllFilterGroups);
    b.triggers.push_back(c);
  } else {
    // Only listed here: the caller must run RebuildBody before the body's shape includes this
    // collider.
    b.phys.colliders.push_back(c);
    ++filterVersion_;
  }
}

void PhysicsWorld::DetachCollider(Collider* c) {
  ++contactsVersion_;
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
  // Clears both lists without asking isTrigger(), which may have changed since the collider was
  // attached.
  std::erase(b.triggers, c);
  std::erase(b.phys.colliders, c);
  ++filterVersion_;
  ci.body = nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
  ColliderImpl& ci = *c->impl();
  if (ci.active) return;
  ci.active = true;
  // The filter reads this copy of the layer, not the game object's.
  ci.layer = c->gameObject()->layer();
  ++filterVersion_;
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
  // Taken before DetachCollider, which sets ci.body to null.
  Rigidbody* body = ci.body;
  const bool solid = body && !c->isTrigger();
  DetachCollider(c);
  // The body's shape still points at this collider's; rebuild it before that shape can go.
  if (solid) RebuildBody(body);
  std::erase_if(ignored_, [c](const ColliderPair& p) { return p.a == c || p.b == c; });
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  ++contactsVersion_;
  ColliderImpl& ci = *c->impl();
  if (!ci.active) return;
  Rigidbody* body = ci.body;
  DetachCollider(c);
  if (body) RebuildBody(body);  // drop the old shape from the body before it is freed
  BuildColliderShape(c);
  // Searched afresh, so the collider may end up on another body than before, or on none.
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
  // Statics and triggers carry their own material; a solid collider on a body has no object, so
  // the body's settings are applied again.
  if (ci.object) {
    ci.object->setFriction(c->friction());
    ci.object->setRestitution(c->bounciness());
  } else if (ci.body) {
    ApplyBodySettings(*ci.body->impl());
  }
}

}  // namespace engine
