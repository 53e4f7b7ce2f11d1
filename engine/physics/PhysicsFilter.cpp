// Which pairs may touch: the layer matrix, ignored collider pairs, jointed neighbours and the
// kinds of object (static, kinematic, trigger).

#include "engine/physics/detail/PhysicsWorld.h"

#include <bit>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

bool PhysicsWorld::CollidersMayTouch(const Collider* a, const Collider* b) const {
  if (!LayersCollide(a->impl()->layer, b->impl()->layer)) return false;
  if (ignored_.empty()) return true;
  Collider* x = const_cast<Collider*>(a);
  Collider* y = const_cast<Collider*>(b);
  return !ignored_.count(MakePair(x, y));
}

std::uint32_t PhysicsWorld::LayersOf(const PhysObject& p) const {
  if (p.layersVersion != filterVersion_) {
    p.layerBits = 0;
    for (const Collider* c : p.colliders) p.layerBits |= 1u << (c->impl()->layer & 31);
    p.layersVersion = filterVersion_;
  }
  return p.layerBits;
}

bool PhysicsWorld::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
  const auto* p0 = static_cast<const PhysObject*>(o0->getUserPointer());
  const auto* p1 = static_cast<const PhysObject*>(o1->getUserPointer());
  if (!p0 || !p1) return false;
  // Bullet asks again for every pair whose bounds come to overlap, most of them a fighter's own
  // parts, which the layers turn down: the layers come first, from the objects' layer words
  // (no colliders, no layers), without a look at the colliders themselves.
  const std::uint32_t layers0 = LayersOf(*p0);
  const std::uint32_t layers1 = LayersOf(*p1);
  if (!layers0 || !layers1) return false;
  bool layersMeet = false;
  for (std::uint32_t rest = layers0; rest && !layersMeet; rest &= rest - 1)
    layersMeet = (layerMatrix_[std::countr_zero(rest)] & layers1) != 0;
  if (!layersMeet) return false;
  if (p0->body && p0->body == p1->body) return false;
  if (!p0->trigger && !p1->trigger) {
    // Static and kinematic things never push each other.
    if (!IsDynamicBody(p0) && !IsDynamicBody(p1)) return false;
  } else if (!p0->body && !p1->body) {
    return false;  // a trigger reports bodies only
  }
  if (!ignored_.empty()) {
    // Some pair of colliders must both collide by layer and not be ignored.
    bool mayTouch = false;
    for (const Collider* a : p0->colliders)
      for (const Collider* b : p1->colliders) mayTouch = mayTouch || CollidersMayTouch(a, b);
    if (!mayTouch) return false;
  }
  return !(p0->body && p1->body && p0->body->Excludes(p1->body->owner));
}

void PhysicsWorld::Refilter(btCollisionObject* obj) {
  ++contactsVersion_;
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

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Warning("Physics::IgnoreCollision: both colliders are needed");
    return;
  }
  if (a == b) return;
  const ColliderPair key = MakePair(a, b);
  const bool had = ignored_.count(key) > 0;
  if (had == ignore) return;
  ++contactsVersion_;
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
  ++contactsVersion_;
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

}  // namespace engine
