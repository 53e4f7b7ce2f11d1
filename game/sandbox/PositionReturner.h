#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace game {

// Pins an object's horizontal position and its rotation to where it started; it may still
// rise and fall.
class PositionReturner : public engine::Component {
 public:
  glm::vec3 startPosition{0.0f};
  glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
