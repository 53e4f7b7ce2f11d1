#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A picture for UI images: RGBA pixels (rows from the bottom up) and a nine-slice border in
// pixels (left, bottom, right, top) that stays unstretched when the image is drawn Sliced.
// Sprites live as long as the process; pointers to them stay valid and can be compared.
// A sprite made by code may be painted on first use: a run that never draws (headless) never
// pays for its pixels, and a window pays only for what it shows.
struct Sprite {
  using Painter = std::function<std::vector<std::uint8_t>()>;

  std::string name;
  int width = 0;
  int height = 0;
  glm::vec4 border{0.0f};
  // How many sprite pixels make one canvas unit of a Sliced image's border.
  float pixelsPerUnit = 1.0f;
  std::uint64_t id = 0;

  glm::vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  // width × height × 4 bytes; painted the first time they are asked for.
  const std::vector<std::uint8_t>& rgba() const;
  bool painted() const { return !paint_; }

  // Registers a sprite made by code; pixels must hold width × height × 4 bytes (else an error
  // line and a white 1×1 sprite).
  static const Sprite* Create(std::string name, int width, int height,
                              std::vector<std::uint8_t> rgba, glm::vec4 border = glm::vec4(0.0f));
  // Registers a sprite of the given size whose pixels paint makes when they are first read
  // (else, when it returns the wrong number of bytes, an error line and white pixels).
  static const Sprite* CreatePainted(std::string name, int width, int height, Painter paint,
                                     glm::vec4 border = glm::vec4(0.0f));

 private:
  mutable std::vector<std::uint8_t> rgba_;
  mutable Painter paint_;
};

enum class IconShape {
  Heart,  // health
  Fist,   // damage
  Sword,  // weapon
  Lock,
  AdSign,  // a play triangle in a rounded frame: "watch an advertisement"
  Coin,
  Star,
  Check,
  Cross,
  Arrow,  // pointing down
  Gift,
  Person,
  Skull,
};

// Procedural sprites, white with antialiased edges so that an image's colour tints them. Each is
// made once and cached.
namespace Sprites {
const Sprite* White();
const Sprite* Circle();
// thickness as a fraction of the radius.
const Sprite* Ring(float thickness = 0.16f);
// A rounded rectangle with a nine-slice border of the corner radius (in pixels of the sprite).
const Sprite* RoundedPanel(int radius = 24);
// The outline of a rounded rectangle, sliced like RoundedPanel.
const Sprite* RoundedFrame(int radius = 24, int thickness = 6);
// A bar with round ends, sliced so that it stretches along x.
const Sprite* Bar();
const Sprite* Icon(IconShape shape);
// A vertical gradient from bottom to top colour (a 1×64 sprite).
const Sprite* Gradient(glm::vec4 bottom, glm::vec4 top);
}  // namespace Sprites

}  // namespace engine
