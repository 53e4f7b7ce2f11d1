#pragma once

#include <cstdint>

namespace engine {

// The family tags of the canvas's components (Component::familyTag): what the canvas looks for
// on every element each frame, told apart without a cast.
enum CanvasFamily : std::uint8_t {
  kCanvasGraphicTag = 1,
  kCanvasTag = 2,
  kCanvasGroupTag = 3,
  kLayoutElementTag = 4,
};

}  // namespace engine
