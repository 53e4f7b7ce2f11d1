#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// The sun: a directional light shining along its transform's forward (+z).
class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1.0f;

  // The first enabled light, or null.
  static Light* main();
  glm::vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide look settings, kept by the world. Scene builders set them; they go back to the
// defaults whenever a scene is unloaded, so one scene's sky never leaks into the next.
struct RenderSettings {
  glm::vec3 ambientLight{0.42f, 0.44f, 0.5f};
  // Behind everything, instead of the camera's plain background colour.
  bool skyGradient = false;
  glm::vec4 skyTop{0.45f, 0.68f, 0.93f, 1.0f};
  glm::vec4 skyBottom{0.86f, 0.92f, 0.98f, 1.0f};
  // Blob shadows: darkness in the middle (0..1), colour, and the height above the receiver at
  // which a shadow has faded out completely.
  float shadowStrength = 0.55f;
  glm::vec3 shadowColor{0.05f, 0.06f, 0.1f};
  float shadowFadeHeight = 3.0f;
  // A blob is this many times wider than the caster's footprint.
  float shadowSpread = 1.3f;

  static RenderSettings& current();
  static void Reset() { current() = RenderSettings{}; }
};

}  // namespace engine
