#include "engine/canvas/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<std::unique_ptr<Sprite>>& Registry() {
  static std::vector<std::unique_ptr<Sprite>> sprites;
  return sprites;
}

std::map<std::string, const Sprite*>& Cache() {
  static std::map<std::string, const Sprite*> cache;
  return cache;
}

// Coverage of a shape given by a signed distance in pixels (negative inside), one pixel of
// antialiasing.
std::uint8_t Coverage(float d) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f));
}

// A white sprite whose alpha is the shape; sdf gets pixel centres and returns pixels.
const Sprite* Rasterize(const std::string& name, int w, int h, glm::vec4 border,
                        const std::function<float(glm::vec2)>& sdf) {
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i =
          (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = Coverage(sdf({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
    }
  }
  const Sprite* s = Sprite::Create(name, w, h, std::move(px), border);
  Cache()[name] = s;
  return s;
}

// --- distance functions in icon space: [-1, 1]², y up
float Circle(glm::vec2 p, glm::vec2 c, float r) {
  return glm::length(p - c) - r;
}

float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

glm::vec2 Rotate(glm::vec2 p, float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

float Sub(float a, float b) {
  return std::max(a, -b);
}

float IconDistance(IconShape shape, glm::vec2 p) {
  switch (shape) {
    case IconShape::Heart: {
      const float lobes =
          std::min(Circle(p, {-0.38f, 0.28f}, 0.42f), Circle(p, {0.38f, 0.28f}, 0.42f));
      return std::min(lobes,
                      Polygon(p, {{-0.78f, 0.16f}, {0.0f, -0.82f}, {0.78f, 0.16f}, {0.0f, 0.4f}}));
    }
    case IconShape::Fist: {
      float d = RoundBox(p, {0.05f, -0.05f}, {0.55f, 0.5f}, 0.22f);
      for (float x : {-0.22f, 0.1f, 0.38f})
        d = Sub(d, RoundBox(p, {x, 0.3f}, {0.025f, 0.28f}, 0.02f));
      d = std::min(d, Segment(p, {-0.62f, 0.05f}, {-0.2f, -0.2f}, 0.13f));
      return d;
    }
    case IconShape::Sword: {
      const glm::vec2 q = Rotate(p, 45.0f);
      float d =
          Polygon(q, {{-0.1f, -0.25f}, {0.1f, -0.25f}, {0.1f, 0.7f}, {0.0f, 0.9f}, {-0.1f, 0.7f}});
      d = std::min(d, RoundBox(q, {0.0f, -0.32f}, {0.34f, 0.06f}, 0.04f));
      d = std::min(d, Segment(q, {0.0f, -0.38f}, {0.0f, -0.7f}, 0.07f));
      d = std::min(d, Circle(q, {0.0f, -0.78f}, 0.11f));
      return d;
    }
    case IconShape::Lock: {
      float shackle = std::fabs(glm::length(p - glm::vec2(0.0f, 0.2f)) - 0.34f) - 0.09f;
      shackle = std::max(shackle, -(p.y - 0.1f));
      float body = RoundBox(p, {0.0f, -0.32f}, {0.56f, 0.42f}, 0.1f);
      body = Sub(body, std::min(Circle(p, {0.0f, -0.24f}, 0.11f),
                                RoundBox(p, {0.0f, -0.42f}, {0.045f, 0.16f}, 0.02f)));
      return std::min(shackle, body);
    }
    case IconShape::AdSign: {
      const float frame =
          std::fabs(RoundBox(p, {0.0f, 0.0f}, {0.86f, 0.62f}, 0.2f) + 0.05f) - 0.05f;
      const float play = Polygon(p, {{-0.22f, -0.32f}, {0.36f, 0.0f}, {-0.22f, 0.32f}});
      return std::min(frame, play);
    }
    case IconShape::Coin: {
      const float disc = Circle(p, {0.0f, 0.0f}, 0.9f);
      const float groove = std::fabs(glm::length(p) - 0.68f) - 0.05f;
      const float bar = RoundBox(p, {0.0f, 0.0f}, {0.09f, 0.36f}, 0.05f);
      return Sub(Sub(disc, groove), bar);
    }
    case IconShape::Star: {
      std::vector<glm::vec2> v;
      for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f * (0.5f + static_cast<float>(i) * 0.2f);
        const float r = (i % 2 == 0) ? 0.92f : 0.4f;
        v.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
      }
      return Polygon(p, v);
    }
    case IconShape::Check:
      return std::min(Segment(p, {-0.6f, 0.0f}, {-0.15f, -0.45f}, 0.13f),
                      Segment(p, {-0.15f, -0.45f}, {0.65f, 0.5f}, 0.13f));
    case IconShape::Cross:
      return std::min(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                      Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
    case IconShape::Arrow:
      return std::min(RoundBox(p, {0.0f, 0.3f}, {0.2f, 0.5f}, 0.05f),
                      Polygon(p, {{-0.6f, -0.1f}, {0.6f, -0.1f}, {0.0f, -0.9f}}));
    case IconShape::Gift: {
      float d = RoundBox(p, {0.0f, -0.35f}, {0.7f, 0.5f}, 0.06f);
      d = std::min(d, RoundBox(p, {0.0f, 0.27f}, {0.82f, 0.14f}, 0.05f));
      d = Sub(d, RoundBox(p, {0.0f, -0.1f}, {0.11f, 0.9f}, 0.0f));
      d = std::min(d, RoundBox(p, {0.0f, -0.1f}, {0.06f, 0.75f}, 0.0f));
      const float bow = std::min(std::fabs(Circle(p, {-0.25f, 0.6f}, 0.2f)) - 0.06f,
                                 std::fabs(Circle(p, {0.25f, 0.6f}, 0.2f)) - 0.06f);
      return std::min(d, bow);
    }
    case IconShape::Person: {
      const float head = Circle(p, {0.0f, 0.42f}, 0.34f);
      float body = RoundBox(p, {0.0f, -0.55f}, {0.7f, 0.45f}, 0.4f);
      body = std::max(body, -(p.y + 0.8f));
      return std::min(head, body);
    }
    case IconShape::Skull: {
      float d = std::min(Circle(p, {0.0f, 0.12f}, 0.72f),
                         RoundBox(p, {0.0f, -0.55f}, {0.4f, 0.3f}, 0.1f));
      d = Sub(d, Circle(p, {-0.3f, 0.05f}, 0.18f));
      d = Sub(d, Circle(p, {0.3f, 0.05f}, 0.18f));
      d = Sub(d, Polygon(p, {{-0.09f, -0.35f}, {0.09f, -0.35f}, {0.0f, -0.15f}}));
      for (float x : {-0.15f, 0.15f}) d = Sub(d, RoundBox(p, {x, -0.72f}, {0.03f, 0.13f}, 0.01f));
      return d;
    }
  }
  return 1.0f;
}

const char* IconName(IconShape s) {
  switch (s) {
    case IconShape::Heart:
      return "heart";
    case IconShape::Fist:
      return "fist";
    case IconShape::Sword:
      return "sword";
    case IconShape::Lock:
      return "lock";
    case IconShape::AdSign:
      return "ad";
    case IconShape::Coin:
      return "coin";
    case IconShape::Star:
      return "star";
    case IconShape::Check:
      return "check";
    case IconShape::Cross:
      return "cross";
    case IconShape::Arrow:
      return "arrow";
    case IconShape::Gift:
      return "gift";
    case IconShape::Person:
      return "person";
    case IconShape::Skull:
      return "skull";
  }
  return "icon";
}

}  // namespace

const Sprite* Sprite::Create(std::string name, int width, int height,
                             std::vector<std::uint8_t> rgba, glm::vec4 border) {
  static std::uint64_t nextId = 1;
  auto s = std::make_unique<Sprite>();
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Sprite '" + name + "': " + std::to_string(rgba.size()) +
               " bytes do not make a picture of " + std::to_string(width) + "x" +
               std::to_string(height) + "; using white");
    width = height = 1;
    rgba.assign(4, 255);
    border = glm::vec4(0.0f);
  }
  s->name = std::move(name);
  s->width = width;
  s->height = height;
  s->rgba = std::move(rgba);
  s->border = border;
  s->id = nextId++;
  Registry().push_back(std::move(s));
  return Registry().back().get();
}

namespace Sprites {

const Sprite* White() {
  return Rasterize("white", 4, 4, glm::vec4(0.0f), [](glm::vec2) { return -1.0f; });
}

const Sprite* Circle() {
  return Rasterize("circle", 128, 128, glm::vec4(0.0f),
                   [](glm::vec2 p) { return glm::length(p - glm::vec2(64.0f)) - 63.0f; });
}

const Sprite* Ring(float thickness) {
  thickness = std::clamp(thickness, 0.02f, 1.0f);
  const float t = 63.0f * thickness;
  return Rasterize("ring" + std::to_string(std::lround(thickness * 1000)), 128, 128,
                   glm::vec4(0.0f), [t](glm::vec2 p) {
                     return std::fabs(glm::length(p - glm::vec2(64.0f)) - (63.0f - t * 0.5f)) -
                            t * 0.5f;
                   });
}

const Sprite* RoundedPanel(int radius) {
  radius = std::clamp(radius, 1, 256);
  const int size = 2 * radius + 4;
  const float r = static_cast<float>(radius);
  const float b = r + 1.0f;
  return Rasterize("panel" + std::to_string(radius), size, size, glm::vec4(b), [=](glm::vec2 p) {
    const glm::vec2 c(size * 0.5f);
    return RoundBox(p, c, c - glm::vec2(1.0f), r);
  });
}

const Sprite* RoundedFrame(int radius, int thickness) {
  radius = std::clamp(radius, 1, 256);
  thickness = std::clamp(thickness, 1, radius);
  const int size = 2 * radius + 4;
  const float r = static_cast<float>(radius), t = static_cast<float>(thickness);
  return Rasterize("frame" + std::to_string(radius) + "_" + std::to_string(thickness), size, size,
                   glm::vec4(r + 1.0f), [=](glm::vec2 p) {
                     const glm::vec2 c(size * 0.5f);
                     return std::fabs(RoundBox(p, c, c - glm::vec2(1.0f), r) + t * 0.5f) - t * 0.5f;
                   });
}

const Sprite* Bar() {
  // Fully round ends: a panel whose corner radius is half its height; slicing keeps the ends
  // round at any bar height.
  return RoundedPanel(32);
}

const Sprite* Icon(IconShape shape) {
  return Rasterize(std::string("icon_") + IconName(shape), 128, 128, glm::vec4(0.0f),
                   [shape](glm::vec2 px) {
                     const glm::vec2 p = (px - glm::vec2(64.0f)) / 64.0f;
                     return IconDistance(shape, p) * 64.0f;
                   });
}

const Sprite* Gradient(glm::vec4 bottom, glm::vec4 top) {
  char key[160];
  std::snprintf(key, sizeof key, "gradient_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f", bottom.r,
                bottom.g, bottom.b, bottom.a, top.r, top.g, top.b, top.a);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  std::vector<std::uint8_t> px(64 * 4);
  for (int y = 0; y < 64; ++y) {
    const glm::vec4 c = glm::mix(bottom, top, static_cast<float>(y) / 63.0f);
    for (int k = 0; k < 4; ++k)
      px[static_cast<size_t>(y) * 4 + static_cast<size_t>(k)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
  }
  const Sprite* s = Sprite::Create(key, 1, 64, std::move(px));
  Cache()[key] = s;
  return s;
}

}  // namespace Sprites
}  // namespace engine
