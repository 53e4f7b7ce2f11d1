#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

namespace game {

// Scrolls the ground: moves the main texture offset of a material every frame, so that every
// renderer sharing it seems to slide under the fighters.
class TextureOffsetter : public engine::Component {
 public:
  // Texture-coordinate units per second.
  glm::vec2 textureOffsetSpeed{0.0f};
  std::shared_ptr<engine::Material> mat;

  // Halts the scrolling for good.
  void Stop();

  void Update() override;
};

}  // namespace game
