/*
 * Holds a body's settings and passes velocities, forces and sleep requests on to its Bullet body.
 * Setters store the field first and then tell PhysicsWorld where it has to act, so a body outside
 * the simulation still keeps its settings. Live decides the path of most calls: with a live body
 * they act on Bullet at once, otherwise velocities wait as pending values, placement is read from
 * the transform and forces are dropped. OnEnable puts the body into the world; OnDisable,
 * OnDestroy and the destructor take it out.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

// The body while it takes part in the simulation, else null.
btRigidBody* Live(const Rigidbody* rb) {
  RigidbodyImpl* b = rb->impl();
  return (b && b->active && b->body) ? b->body.get() : nullptr;
}

void Changed(Rigidbody* rb) {
  if (rb->impl()->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->BodySettingsChanged(rb);
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A value that is not a finite number never reaches the simulation. Said once per body: a
// drive gone wild gives one every step.
bool ValidVector(const Rigidbody* rb, const glm::vec3& v, const char* what) {
  if (Finite(v)) return true;
  if (!rb->impl()->warnedBadValue) {
    Log::Warning(std::string("Rigidbody::") + what + " on '" + rb->gameObject()->name() +
                 "' was given a value that is not a finite number; ignored (said once per body)");
    // One flag serves every caller, so a bad force also silences a later warning about a bad
    // velocity on the same body.
    rb->impl()->warnedBadValue = true;
  }
  return false;
}

// A velocity that is not a finite number leaves the body at rest where it is.
void StopInstead(Rigidbody* rb) {
  if (btRigidBody* b = Live(rb)) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
  }
  // The flag covers both pending velocities, so a bad linear value drops a waiting spin too.
  rb->impl()->hasPendingVelocity = false;
}

}  // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<RigidbodyImpl>()) {
  impl_->owner = this;
}

Rigidbody::~Rigidbody() {
  if (impl_->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveBody(this);
}

void Rigidbody::SetMass(float m) {
  // Written as !(m > 0) so that NaN is refused along with zero and negatives; isfinite then
  // catches infinity.
  if (!(m > 0) || !std::isfinite(m)) {
    Log::Warning("Rigidbody::SetMass: the mass of '" + gameObject()->name() +
                 "' must be positive; keeping " + std::to_string(mass_));
    return;
  }
  mass_ = m;
  Changed(this);
}
void Rigidbody::SetDrag(float d) {
  // The order of the arguments matters: with 0 first, std::max gives 0 for NaN as well as for
  // negatives, while max(d, 0) would let NaN through.
  drag_ = std::max(0.0f, d);
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
}
void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  Changed(this);
}
void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  Changed(this);
}
void Rigidbody::SetConstraints(std::uint32_t c) {
  constraints_ = c;
  Changed(this);
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  ccdMode_ = m;
  Changed(this);
}
void Rigidbody::SetSolverIterations(int n) {
  n = std::max(0, n);
  if (n == solverIterations_) return;
  solverIterations_ = n;
  if (impl()->active)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->SolverIterationsChanged(this);
}
void Rigidbody::SetSleepDelay(float seconds) {
  // Infinity also ends up as -1, the world's usual delay, so it cannot be used to ask for a body
  // that stays awake.
  sleepDelay_ = std::isfinite(seconds) ? seconds : -1.0f;
}
void Rigidbody::SetSleepSpeeds(float linear, float angular) {
  sleepLinear_ = std::isfinite(linear) ? linear : -1.0f;
  sleepAngular_ = std::isfinite(angular) ? angular : -1.0f;
  if (btRigidBody* b = Live(this))
    b->setSleepingThresholds(SleepLinearOf(this), SleepAngularOf(this));
}
void Rigidbody::SetMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(0.0f, w);
}

glm::vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = Live(this)) return ToGlm(b->getLinearVelocity());
  return impl_->hasPendingVelocity ? impl_->pendingVelocity : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  // Checked before the kinematic test, so a bad value stops a kinematic body too, while a good one
  // is ignored there.
  if (!ValidVector(this, v, "SetVelocity")) {
    StopInstead(this);
    return;
  }
  if (isKinematic_) return;
  if (btRigidBody* b = Live(this)) {
    b->setLinearVelocity(ToBt(v));
    // Bullet does not wake a body when its velocity is set; a sleeping one would stay put without
    // this.
    b->activate(true);
  } else {
    impl_->hasPendingVelocity = true;
    impl_->pendingVelocity = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = Live(this)) return ToGlm(b->getAngularVelocity());
  return impl_->hasPendingVelocity ? impl_->pendingAngularVelocity : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!ValidVector(this, w, "SetAngularVelocity")) {
    StopInstead(this);
    return;
  }
  if (isKinematic_) return;
  if (btRigidBody* b = Live(this)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  } else {
    impl_->hasPendingVelocity = true;
    impl_->pendingAngularVelocity = w;
  }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  // Bullet wants the offset from the centre of mass and adds spin cross offset. A body turning at
  // 2 rad/s about y gives (0, 0, -2) at a point 1 m along x. Without a live body the spin is left
  // out.
  if (btRigidBody* b = Live(this))
    return ToGlm(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
  return velocity();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = Live(this)) return ToGlm(b->getCenterOfMassPosition());
  return transform()->position();
}

glm::vec3 Rigidbody::position() const {
  // Bullet's transform sits at the centre of mass, so this steps back by comLocal in the body's
  // own axes. With comLocal (0, 1, 0) and an unturned body at height 5, the object's origin is at
  // height 4.
  if (btRigidBody* b = Live(this))
    return ToGlm(
        (b->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -impl_->comLocal))
            .getOrigin());
  return transform()->position();
}

glm::quat Rigidbody::rotation() const {
  if (btRigidBody* b = Live(this)) return ToGlm(b->getWorldTransform().getRotation());
  return transform()->rotation();
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!ValidVector(this, p, "MovePosition")) return;
  impl_->hasTargetPosition = true;
  impl_->targetPosition = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  // glm::vec3(q.w) repeats w three times just to reuse the vector check. A quaternion of almost no
  // length has no direction to normalize and is dropped without a warning.
  if (!ValidVector(this, glm::vec3(q.x, q.y, q.z), "MoveRotation") ||
      !ValidVector(this, glm::vec3(q.w), "MoveRotation") || glm::length(q) < 1e-12f)
    return;
  impl_->hasTargetRotation = true;
  impl_->targetRotation = glm::normalize(q);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = Live(this);
  // Unlike a velocity, a force on a body that is not live is lost, not kept for later.
  if (!b || isKinematic_ || !ValidVector(this, force, "AddForce")) return;
  const btVector3 f = ToBt(force);
  // For 10 along x on a mass of 2 and a step of 0.02 s, Force adds 0.1 m/s over the step,
  // Acceleration 0.2, Impulse 5 at once and VelocityChange 10 at once.
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Bullet's force and impulse calls apply the linear factor themselves, but setLinearVelocity
      // does not; without it a push would move a frozen axis.
      b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || isKinematic_ || !ValidVector(this, torque, "AddTorque")) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: the world inertia times it.
      const btMatrix3x3& r = b->getWorldTransform().getBasis();
      // The inertia is diagonal only in the body's own axes, so the vector is turned into them,
      // scaled and turned back. Unturned, with inertia (1, 2, 3), an acceleration of (0, 4, 0)
      // needs a torque of (0, 8, 0).
      const btVector3 local = r.transpose() * t;
      b->applyTorque(r * (local * b->getLocalInertia()));
      break;
    }
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || isKinematic_ || !ValidVector(this, force, "AddForceAtPosition") ||
      !ValidVector(this, worldPoint, "AddForceAtPosition"))
    return;
  const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(f, rel);
      break;
    // Goes through an impulse scaled by mass, not a direct velocity change as in AddForce, so that
    // the offset also gives spin.
    case ForceMode::VelocityChange:
      b->applyImpulse(f * mass_, rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || isKinematic_ || !std::isfinite(force) ||
      !ValidVector(this, position, "AddExplosionForce"))
    return;
  const glm::vec3 centre = worldCenterOfMass();
  const float distance = glm::length(centre - position);
  if (radius > 0 && distance >= radius) return;
  // At distance 4 of radius 10, a force of 100 arrives as 60. The distance is to the true
  // position; upwardsModifier bends only the direction.
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // The blast seems to come from below its centre, so it lifts what it pushes.
  glm::vec3 dir = centre - (position - glm::vec3(0, upwardsModifier, 0));
  const float len = glm::length(dir);
  // A body right at the apparent centre has no direction away from it, so it is pushed straight
  // up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
  AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Live(this);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Live(this))
    if (!isKinematic_) b->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* b = Live(this);
  if (!b || isKinematic_) return;  // kinematic bodies never sleep: their transform drives them
  // Speeds are cleared first, or the body would move on with them when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // Forced, because plain setActivationState does nothing on a body whose deactivation is
  // disabled.
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
  // Neither this nor OnDisable looks at the active flag, so RemoveBody has to accept a body that
  // is already out.
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->RemoveBody(this);
}

}  // namespace engine
