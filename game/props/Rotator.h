#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

// Turns the object about its own axes every physics step.
class Rotator : public engine::Component {
 public:
  glm::vec3 rotation{0.0f};  // degrees per second

  void FixedUpdate() override;
};

}  // namespace game
