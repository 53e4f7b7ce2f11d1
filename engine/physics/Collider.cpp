/*
 * Holds the settings of the collision shapes and passes changes on to the physics world. OnEnable
 * registers a collider there; OnDisable, OnDestroy and the destructor withdraw it. Setters store
 * the new value first and then notify the world, but only while impl_->active is set, so on a
 * collider outside the simulation they just store. Teardown goes through GetIfExists and tests for
 * null, because a collider may outlive the physics world.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

Collider::Collider() : impl_(std::make_unique<ColliderImpl>()) {}

Collider::~Collider() {
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveCollider(this);
}

// A body keeps solids and triggers in separate lists, so this switch goes through ShapeChanged and
// not the lighter material path. An unchanged value returns early and costs no rebuild.
void Collider::SetIsTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  // The argument order matters: std::max returns its first argument when the comparison fails, so
  // NaN becomes 0 just as -1 does.
  friction_ = std::max(0.0f, f);
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->ColliderMaterialChanged(this);
}

void Collider::SetBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->ColliderMaterialChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Null for a static collider, and also for an inactive one, whatever impl_->body still holds.
  return impl_->active ? impl_->body : nullptr;
}

glm::vec3 Collider::boundsMin() const {
  // Without a shape both bounds collapse to the object's position, giving a box of no size.
  if (!impl_->shape) return transform()->position();
  btVector3 lo, hi;
  // The centre is applied before the object's rotation: at (10, 0, 0), turned 90 degrees about z,
  // a centre of (1, 0, 0) puts the shape's middle at (10, 1, 0).
  impl_->shape->getAabb(
      btTransform(ToBt(transform()->rotation()), ToBt(transform()->position())) * impl_->centre, lo,
      hi);
  return ToGlm(lo);
}

glm::vec3 Collider::boundsMax() const {
  if (!impl_->shape) return transform()->position();
  btVector3 lo, hi;
  impl_->shape->getAabb(
      btTransform(ToBt(transform()->rotation()), ToBt(transform()->position())) * impl_->centre, lo,
      hi);
  return ToGlm(hi);
}

void Collider::Awake() {}

void Collider::OnEnable() {
  PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveCollider(this);
}

void Collider::ShapeChanged() {
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->ColliderChanged(this);
}

namespace {
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void BoxCollider::SetCenter(const glm::vec3& c) {
  if (!Finite(c)) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  if (!Finite(s)) return;
  // A negative size is reported but still used: (-2, 1, 1) is stored as (2, 1, 1). Non-finite
  // input was already dropped above, leaving the old size.
  if (s.x < 0 || s.y < 0 || s.z < 0)
    Log::Warning("BoxCollider::SetSize: a negative size is taken as its absolute value");
  size_ = glm::abs(s);
  ShapeChanged();
}

void SphereCollider::SetCenter(const glm::vec3& c) {
  if (!Finite(c)) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = std::abs(r);
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  if (!Finite(c)) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = std::abs(r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (!std::isfinite(h)) return;
  // Not compared with the radius here, so the two can be set in either order.
  height_ = std::abs(h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Warning("CapsuleCollider::SetDirection: the axis must be 0, 1 or 2; got " +
                 std::to_string(axis));
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

}  // namespace engine
