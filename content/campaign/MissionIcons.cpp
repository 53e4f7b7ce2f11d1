/*
 * Paints round mission badges pixel by pixel and keeps one sprite for each distinct look.
 * MissionIcon looks in its cache first and otherwise creates a sprite whose pixels come from
 * Paint. Paint stacks translucent layers with Over, using Disc for smooth round edges and
 * EmblemAlpha to sample the emblem's shape.
 */
#include "content/campaign/MissionIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace content {

namespace {

constexpr int kSize = 192;

// Colours are not premultiplied, hence the division by the resulting alpha; the test before it
// avoids dividing by zero where both layers are clear. Half-opaque white over solid black gives
// 0.5 grey at alpha 1.
glm::vec4 Over(glm::vec4 dst, glm::vec4 src) {
  const float a = src.a + dst.a * (1.0f - src.a);
  if (a <= 0.0f) return glm::vec4(0.0f);
  const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / a;
  return glm::vec4(rgb, a);
}

// Coverage of a disc edge at distance d from the centre, one pixel wide.
float Disc(float d, float radius) {
  // For a radius of 94 this gives 1 at distance 93.5, 0.5 at 94 and 0 at 94.5.
  return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

// The emblem's opacity at a point of the unit square (0..1 both ways, y up), bilinear.
float EmblemAlpha(const engine::Sprite& s, float u, float v) {
  // Paint does ask for points outside the square, since the disc is wider than the emblem; they
  // count as clear.
  if (u < 0.0f || v < 0.0f || u > 1.0f || v > 1.0f || s.width == 0) return 0.0f;
  const float x = u * static_cast<float>(s.width - 1);
  const float y = v * static_cast<float>(s.height - 1);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  // At u = 1, x0 is already the last column, so the neighbour is held there instead of running
  // into the next row.
  const int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
  const std::vector<std::uint8_t>& rgba = s.rgba();
  auto at = [&](int px, int py) {
    // Only the alpha byte is read; the emblem's own colours play no part.
    return static_cast<float>(rgba[static_cast<size_t>((py * s.width + px) * 4 + 3)]) / 255.0f;
  };
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const float top = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
  const float bottom = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
  return bottom * (1 - fy) + top * fy;
}

// The order of layers matters: shadow, rim, coloured disc, emblem's drop, emblem. The rim is a
// full disc of radius 94, and the coloured disc of about 79 covers its middle, leaving a ring some
// 15 pixels wide.
std::vector<std::uint8_t> Paint(const MissionLook& look) {
  const engine::Sprite& emblem = *engine::Sprites::Icon(look.emblem);
  const glm::vec4 rim{1.0f, 0.82f, 0.28f, 1.0f};
  const glm::vec4 rimShade{0.72f, 0.5f, 0.1f, 1.0f};
  std::vector<std::uint8_t> px(static_cast<size_t>(kSize * kSize * 4));
  // The centre is 95.5, between pixels 95 and 96, which keeps the badge symmetrical.
  const float c = (kSize - 1) * 0.5f;
  const float outer = kSize * 0.5f - 2.0f;
  const float inner = outer * 0.84f;
  const float emblemSize = inner * 1.15f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Light from above: rows count from the bottom, so larger y is higher.
      const float lift = 0.5f + 0.5f * dy / outer;
      glm::vec4 p(0.0f);
      p = Over(p, glm::vec4(glm::vec3(0.0f), 0.35f * Disc(d, outer + 2.0f)));
      p = Over(p, glm::vec4(glm::vec3(glm::mix(rimShade, rim, lift)), Disc(d, outer)));
      const glm::vec3 body =
          glm::mix(glm::vec3(look.color) * 0.7f,
                   glm::min(glm::vec3(look.color) * 1.2f, glm::vec3(1.0f)), lift);
      p = Over(p, glm::vec4(body, Disc(d, inner)));
      // The emblem spans about 91 pixels around the centre. Sampling the drop at u - 0.02 and v +
      // 0.03 moves it about 2 pixels right and 3 down.
      const float u = (dx / emblemSize) + 0.5f, v = (dy / emblemSize) + 0.5f;
      // A soft dark drop under the emblem keeps it readable on light colours.
      p = Over(p, glm::vec4(glm::vec3(0.0f),
                            0.35f * EmblemAlpha(emblem, u - 0.02f, v + 0.03f) * Disc(d, inner)));
      // Multiplied by the inner disc so that the emblem cannot spill onto the rim.
      p = Over(p, glm::vec4(glm::vec3(1.0f), EmblemAlpha(emblem, u, v) * Disc(d, inner)));
      for (int k = 0; k < 4; ++k)
        px[static_cast<size_t>((y * kSize + x) * 4 + k)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(p[k], 0.0f, 1.0f) * 255.0f));
    }
  }
  return px;
}

}  // namespace

// The painter captures the look by value, because painting can happen after the caller's look is
// gone.
const engine::Sprite* MissionIcon(const MissionLook& look) {
  using Key = std::tuple<int, int, int, int, int>;
  static std::map<Key, const engine::Sprite*> made;
  // Colours are cut to whole steps of 255, so nearly equal ones may share a sprite. Alpha is left
  // out, as Paint ignores it. The number is included, so missions with the same colours and emblem
  // still get separate sprites.
  const Key key{look.number, static_cast<int>(look.color.r * 255.0f),
                static_cast<int>(look.color.g * 255.0f), static_cast<int>(look.color.b * 255.0f),
                static_cast<int>(look.emblem)};
  if (auto it = made.find(key); it != made.end()) return it->second;

  // Painted when first drawn, from the emblem's own pixels.
  const engine::Sprite* sprite = engine::Sprite::CreatePainted(
      "MissionIcon_" + std::to_string(look.number), kSize, kSize, [look] { return Paint(look); });
  made[key] = sprite;
  return sprite;
}

}  // namespace content
