#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Continuous: a fast body sweeps against static colliders only, once it moves further in a step
// than it is thick (it cannot go through the ground). ContinuousDynamic: it sweeps against
// everything it may touch once it moves its own radius (a fist meets a head).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic };

namespace RigidbodyConstraints {
enum : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
}

struct RigidbodyImpl;

// A simulated body. Dynamic bodies move their transform; kinematic bodies follow it. Setting
// the transform by code moves the body too: a kinematic body moved itself sweeps there and
// pushes with the speed of the move; bodies carried by a parent's move go along as one piece;
// Transform::Teleport puts them there at rest. Colliders on this object and on children without
// a body of their own make up its shape.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  // Velocity is damped by 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  std::uint32_t constraints() const { return constraints_; }
  void SetConstraints(std::uint32_t c);
  CollisionDetectionMode collisionDetectionMode() const { return ccdMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  // Per-body solver iterations for the joints on it (0 = the world's default); a joint between
  // two bodies takes the larger. A change reaches joints already built.
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n);
  // How long the body must stay below the sleep speeds before it sleeps (negative: the world's
  // usual two seconds). Bodies joined together still sleep only all at once.
  float sleepDelay() const { return sleepDelay_; }
  void SetSleepDelay(float seconds);
  // The speeds below which the body counts as still (negative: the world's own, 0.3 m/s and
  // 0.4 rad/s). Raised for a body that only lies about, so that a limb rolling slowly on the
  // ground does not keep its whole body awake.
  float sleepLinearSpeed() const { return sleepLinear_; }
  float sleepAngularSpeed() const { return sleepAngular_; }
  void SetSleepSpeeds(float linear, float angular);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 worldCenterOfMass() const;

  // The body's own placement (the transform's, once the step has written it back).
  glm::vec3 position() const;
  glm::quat rotation() const;
  // For kinematic bodies: the placement to reach at the next step.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // A push away from position that falls off linearly to zero at radius (a radius of 0 means
  // no falloff); upwardsModifier lifts the apparent centre of the blast.
  void AddExplosionForce(float force, const glm::vec3& position, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  RigidbodyImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<RigidbodyImpl> impl_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  std::uint32_t constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode ccdMode_ = CollisionDetectionMode::Discrete;
  int solverIterations_ = 0;
  float sleepDelay_ = -1.0f;
  float sleepLinear_ = -1.0f;
  float sleepAngular_ = -1.0f;
  float maxAngularVelocity_ = 7.0f;
};

}  // namespace engine
