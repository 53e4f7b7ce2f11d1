#pragma once

#include <glm/glm.hpp>

#include "engine/canvas/Sprites.h"

namespace content {

// How a mission's badge looks: its colour and the emblem on it.
struct MissionLook {
  int number = 1;
  glm::vec4 color{0.89f, 0.34f, 0.18f, 1.0f};
  engine::IconShape emblem = engine::IconShape::Star;
};

// A round badge drawn by code: a gold rim, a disc of the mission's colour lit from above and
// the emblem in white. Made once per look.
const engine::Sprite* MissionIcon(const MissionLook& look);

}  // namespace content
