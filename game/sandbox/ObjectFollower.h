#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Trails a target at a bounded speed and grows from nothing to TargetScale, one unit a second.
class ObjectFollower : public engine::Component {
 public:
  float Speed = 0.0f;
  engine::Ref<engine::GameObject> Target;
  glm::vec3 TargetScale{1.0f};

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace game
