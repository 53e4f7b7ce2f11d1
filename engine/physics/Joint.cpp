/*
 * Keeps joint settings, tells the physics world when they change, and works out the frame a joint
 * turns in. A joint is registered at Start and again when enabled later; OnDisable, OnDestroy and
 * the destructor withdraw it. The setters store their values and call Rebuild, which reaches the
 * world only while the joint is active. JointFrameBasis depends on its arguments alone.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {
// Expects a unit vector. The helper axis switches at 0.9 because the cross product of nearly
// parallel vectors is too short to normalize well: (1, 0, 0) is crossed with y and gives (0, 0,
// 1).
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}
}  // namespace

glm::mat3 JointFrameBasis(JointFrameKind kind, glm::vec3 axis, glm::vec3 swingAxis) {
  // Compares the squared length, so an axis shorter than about 1e-6 falls back to x instead of
  // dividing by zero.
  axis = glm::dot(axis, axis) > 1e-12f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
  if (kind == JointFrameKind::Hinge) {
    // Only z matters to a hinge, so x may be any perpendicular and swingAxis is ignored. The
    // column order keeps the basis right-handed.
    const glm::vec3 x = AnyPerpendicular(axis);
    return glm::mat3(x, glm::cross(axis, x), axis);
  }
  // Removes the part of swingAxis that lies along the axis: with axis (1, 0, 0), (1, 1, 0) becomes
  // (0, 1, 0). If the two are parallel nothing is left, and the next line picks a perpendicular.
  glm::vec3 swing = swingAxis - axis * glm::dot(axis, swingAxis);
  swing = glm::dot(swing, swing) > 1e-12f ? glm::normalize(swing) : AnyPerpendicular(axis);
  return glm::mat3(axis, swing, glm::cross(axis, swing));
}

Joint::Joint() : impl_(std::make_unique<JointImpl>()) {
  impl_->owner = this;
}

Joint::~Joint() {
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveJoint(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  Rebuild();
}
void Joint::SetAnchor(const glm::vec3& a) {
  anchor_ = a;
  Rebuild();
}
void Joint::SetConnectedAnchor(const glm::vec3& a) {
  connectedAnchor_ = a;
  Rebuild();
}
void Joint::SetAutoConfigureConnectedAnchor(bool v) {
  autoConfigure_ = v;
  Rebuild();
}
void Joint::SetEnableCollision(bool v) {
  enableCollision_ = v;
  Rebuild();
}
void Joint::SetAxis(const glm::vec3& a) {
  axis_ = a;
  Rebuild();
}

void Joint::Start() {
  PhysicsWorld::Get().AddJoint(this);
}

void Joint::OnEnable() {
  // The first build waits for Start, when every body of the scene exists.
  if (started()) PhysicsWorld::Get().AddJoint(this);
}

void Joint::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveJoint(this);
}

void Joint::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveJoint(this);
}

void Joint::Rebuild() {
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->JointChanged(this);
}

void CharacterJoint::SetSwingAxis(const glm::vec3& a) {
  swingAxis_ = a;
  Rebuild();
}
// Both limits are stored before the one Rebuild, so the world never meets a mixed pair: moving
// from -20..70 to 80..120 singly could pass through 80..70.
void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees) {
  lowTwist_ = lowDegrees;
  highTwist_ = highDegrees;
  Rebuild();
}
void CharacterJoint::SetSwingLimits(float swing1Degrees, float swing2Degrees) {
  swing1_ = swing1Degrees;
  swing2_ = swing2Degrees;
  Rebuild();
}

void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees) {
  useLimits_ = use;
  min_ = minDegrees;
  max_ = maxDegrees;
  Rebuild();
}

}  // namespace engine
