#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Where a camera is, where it looks and how wide: what a virtual camera asks for and what the
// brain blends and hands to the real camera.
struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

// A transform held through its object (transforms are not objects of their own), so that it
// reads as empty once that object is destroyed, like a Ref.
class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(std::nullptr_t) {}
  TransformRef(Transform* t) : object_(t ? t->gameObject() : nullptr) {}
  Transform* get() const {
    GameObject* g = object_.get();
    return g ? g->transform() : nullptr;
  }
  Transform* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator Transform*() const { return get(); }

 private:
  Ref<GameObject> object_;
};

// Blends the two poses; t is the already eased weight of b. Position and field of view mix
// linearly, rotation slerps.
CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float t);

// A shot the camera brain can make live: a pose computed every frame from its own transform, a
// follow target (placed at the target plus an offset) and a look-at target. It takes part while
// its object is active and it is enabled; switching the object on is how a shot is requested.
// While it has a target it also moves its own transform to the pose it computed, so that what
// it asks for can be seen and read back.
class VirtualCamera : public Component {
 public:
  // Among active cameras the highest priority is live; among equals, the latest activated.
  int priority = 10;
  TransformRef follow;
  // Added to the follow target's position: in world axes, or in the target's own axes when
  // offsetInTargetSpace (the offset then turns with the target).
  glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
  bool offsetInTargetSpace = false;
  TransformRef lookAt;
  glm::vec3 lookAtOffset{0.0f};  // world axes, added to the look-at target's position
  float fieldOfView = 60.0f;     // vertical, degrees
  // Seconds of the blend when this camera becomes live; below 0 the brain's default applies,
  // 0 is a cut.
  float blendInTime = -1.0f;

  // The pose for this frame from the current targets. Also moves this object's transform when
  // a target drives it.
  CameraPose ComputePose();
  // The last pose ComputePose returned (the transform's pose before the first).
  const CameraPose& lastPose() const { return lastPose_; }
  // Grows every time the camera is activated; the brain breaks priority ties with it.
  std::uint64_t activationStamp() const { return activationStamp_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraPose lastPose_;
  bool hasPose_ = false;
  std::uint64_t activationStamp_ = 0;
};

}  // namespace engine
