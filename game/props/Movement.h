#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

// Moves the object steadily, in world space.
class Movement : public engine::Component {
 public:
  glm::vec3 movementVector{0.0f};  // units per second

  void Update() override;
};

}  // namespace game
