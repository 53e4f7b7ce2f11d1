#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/canvas/Text.h"
#include "engine/core/Component.h"

namespace engine {

class Camera;

// A text placed at its object's position in the 3D world, always facing the camera, drawn after
// the 3D scene and under the canvases. fontSize is in world units (the em height at the
// object's scale), so it shrinks with distance; alignment says which point of the text sits on
// the object (MiddleCenter: the centre).
class WorldText : public Component, public TextSettings {
 public:
  WorldText();

  std::string text;
  glm::vec4 color{1.0f};

  void OnEnable() override;
  void OnDisable() override;
  // "color" with 4 floats.
  bool ApplyAnimatedProperty(std::string_view property, std::span<const float> values) override;

  // Where a camera shows the text: the screen point of its alignment point and its em size in
  // pixels; not visible behind the camera or when too small to read.
  struct Placement {
    bool visible = false;
    glm::vec2 screen{0.0f};
    float pixelSize = 0.0f;
    float depth = 0.0f;
  };
  Placement PlaceOn(const Camera& camera) const;
};

}  // namespace engine
