#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

// Spins the object about its own forward axis every frame.
class Rotate : public engine::Component {
 public:
  float rotateSpeed = 360.0f;  // degrees per second
  glm::vec3 _rotate{0.0f};

  void Start() override;
  void Update() override;
};

}  // namespace game
