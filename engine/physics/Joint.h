#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Rigidbody;
struct JointImpl;

// The frame a joint works in, as columns in its body's space. A hinge turns about the frame's z,
// which is `axis`; a ball-and-socket (character) joint twists about x (`axis`) and swings about
// y (`swingAxis` made square to the axis) and z.
enum class JointFrameKind { Hinge, Character };
glm::mat3 JointFrameBasis(JointFrameKind kind, glm::vec3 axis, glm::vec3 swingAxis);

// Joins the body on this object to connectedBody (or to the world when empty). Anchors are in
// the local space of each body; the connected anchor is computed from the current placement
// when autoConfigureConnectedAnchor is on. Jointed bodies do not collide unless enableCollision.
class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  glm::vec3 anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& a);
  glm::vec3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const glm::vec3& a);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool v);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool v);
  // Primary axis in local space of this body.
  glm::vec3 axis() const { return axis_; }
  void SetAxis(const glm::vec3& a);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  JointImpl* impl() const { return impl_.get(); }

 protected:
  // Rebuild the constraint after a setting changed (only once it exists).
  void Rebuild();

 private:
  friend struct JointImpl;
  std::unique_ptr<JointImpl> impl_;
  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 connectedAnchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
};

// A ball joint with a twist limit about the axis and two swing limits (degrees).
class CharacterJoint : public Joint {
 public:
  glm::vec3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const glm::vec3& a);
  float lowTwistLimit() const { return lowTwist_; }
  float highTwistLimit() const { return highTwist_; }
  void SetTwistLimits(float lowDegrees, float highDegrees);
  float swing1Limit() const { return swing1_; }
  float swing2Limit() const { return swing2_; }
  void SetSwingLimits(float swing1Degrees, float swing2Degrees);

 private:
  glm::vec3 swingAxis_{0.0f, 1.0f, 0.0f};
  float lowTwist_ = -20.0f;
  float highTwist_ = 70.0f;
  float swing1_ = 40.0f;
  float swing2_ = 40.0f;
};

// A hinge about the axis, optionally limited (degrees).
class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  float minLimit() const { return min_; }
  float maxLimit() const { return max_; }
  void SetLimits(bool use, float minDegrees, float maxDegrees);

 private:
  bool useLimits_ = false;
  float min_ = 0.0f;
  float max_ = 0.0f;
};

// Holds two bodies rigidly together (a weapon in a hand).
class FixedJoint : public Joint {};

}  // namespace engine
