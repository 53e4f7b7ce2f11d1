/*
 * Makes and keeps the pictures that UI images draw, most of them computed from signed distance
 * functions. A shape in Sprites goes to Rasterize, which looks its name up in the cache or
 * registers a sprite holding a painter. The pixels are made by PaintShape when rgba() is first
 * called. Gradient and Sprite::Create store finished pixels instead. The registry owns the sprites
 * and the cache only points into it, so a name must tell apart all that changes the picture.
 */
#include "engine/canvas/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Owns the sprites through pointers, so a sprite keeps its address when the vector grows and moves
// its elements.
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
  // An edge through the pixel centre (d = 0) gives 128, d = 0.25 gives 64, and from half a pixel
  // outwards or inwards the result is 0 or 255.
  return static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f));
}

// White pixels whose alpha is the shape; sdf gets pixel centres and returns pixels. The
// distances never change faster than the point moves, so a block whose centre lies farther
// from the edge than its own reach is wholly outside or inside and gets one value: only the
// blocks along an edge are sampled pixel by pixel, with the same result.
template <class Sdf>
std::vector<std::uint8_t> PaintShape(int w, int h, const Sdf& sdf) {
  constexpr int kBlock = 8;
  // Filling with 255 makes the colour white; the loops below write the alpha bytes alone.
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  auto alpha = [&](int x, int y) -> std::uint8_t& {
    return px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3];
  };
  for (int by = 0; by < h; by += kBlock) {
    // Blocks at the right and top may be smaller: a 68 pixel wide panel ends in a block of 4.
    const int bh = std::min(kBlock, h - by);
    for (int bx = 0; bx < w; bx += kBlock) {
      const int bw = std::min(kBlock, w - bx);
      const glm::vec2 mid(static_cast<float>(bx) + 0.5f * static_cast<float>(bw),
                          static_cast<float>(by) + 0.5f * static_cast<float>(bh));
      // Half the diagonal between the outermost pixel centres, past the antialiased band
      // with a little to spare for rounding.
      const float reach =
          0.5f * std::hypot(static_cast<float>(bw - 1), static_cast<float>(bh - 1)) + 0.55f;
      const float d = sdf(mid);
      // For a full 8x8 block reach is about 5.5, while the farthest pixel centre lies 4.95 from
      // the middle. That leaves each pixel at least 0.55 from the edge, where Coverage is already
      // 0 or 255.
      if (d >= reach || d <= -reach) {
        const std::uint8_t a = d > 0.0f ? 0 : 255;
        for (int y = by; y < by + bh; ++y)
          for (int x = bx; x < bx + bw; ++x) alpha(x, y) = a;
        continue;
      }
      for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x)
          alpha(x, y) = Coverage(sdf({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
    }
  }
  return px;
}

// A white sprite whose alpha is the shape, painted when first drawn.
template <class Sdf>
const Sprite* Rasterize(const std::string& name, int w, int h, glm::vec4 border, Sdf sdf) {
  // A hit ignores the other arguments, so the same name must come with the same size, border and
  // shape.
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  // The painter runs later, after this call has returned, so it holds copies of the size and the
  // shape.
  const Sprite* s = Sprite::CreatePainted(
      name, w, h, [w, h, sdf] { return PaintShape(w, h, sdf); }, border);
  Cache()[name] = s;
  return s;
}

// --- distance functions in icon space: [-1, 1]², y up
float Circle(glm::vec2 p, glm::vec2 c, float r) {
  return glm::length(p - c) - r;
}

// half is the outer half size with the rounding included, so r should not exceed either side of
// it. With half 0.5 and r 0.2, a point 0.5 to the right of the centre gives q = (0.2, -0.3) and a
// distance of 0, right on the edge.
float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  const glm::vec2 pa = p - a, ba = b - a;
  // The clamp holds the nearest point between the ends, which gives round caps of radius r. The
  // ends must differ, or this divides by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Keeps the smallest squared distance to an edge and takes the root once at the end. The sign
// flips at each edge crossed on one side of the point, so an odd number of crossings means inside,
// whichever way the corners run. Neighbouring corners must differ.
float Polygon(glm::vec2 p, const glm::vec2* v, size_t n) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // One test includes equality and the other does not, so a corner level with the point is not
    // counted for both its edges.
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Corners written in place, kept off the heap: the distance runs once a pixel.
template <size_t N>
float Polygon(glm::vec2 p, const glm::vec2 (&v)[N]) {
  return Polygon(p, v, N);
}

// A fixed turn, its sine and cosine worked out once.
struct Turn {
  float c, s;
  explicit Turn(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    c = std::cos(a);
    s = std::sin(a);
  }
  glm::vec2 operator()(glm::vec2 p) const { return {p.x * c - p.y * s, p.x * s + p.y * c}; }
};

// Cuts b out of a, as min joins two shapes. Like min, it keeps the result from changing faster
// than the point moves, which the block shortcut in PaintShape relies on.
float Sub(float a, float b) {
  return std::max(a, -b);
}

// Builds each icon from joined and cut shapes. New shapes must keep to distances that change no
// faster than the point moves, or PaintShape may fill a block that an edge crosses.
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
      // The thumb sticks out to x = -0.75, past the palm's left side at -0.5.
      d = std::min(d, Segment(p, {-0.62f, 0.05f}, {-0.2f, -0.2f}, 0.13f));
      return d;
    }
    case IconShape::Sword: {
      static const Turn kTurn(45.0f);
      // Turning the point anticlockwise turns the drawing clockwise: the upright sword below has
      // its tip at (0, 0.9), which shows at about (0.64, 0.64), the upper right.
      const glm::vec2 q = kTurn(p);
      float d =
          Polygon(q, {{-0.1f, -0.25f}, {0.1f, -0.25f}, {0.1f, 0.7f}, {0.0f, 0.9f}, {-0.1f, 0.7f}});
      d = std::min(d, RoundBox(q, {0.0f, -0.32f}, {0.34f, 0.06f}, 0.04f));
      d = std::min(d, Segment(q, {0.0f, -0.38f}, {0.0f, -0.7f}, 0.07f));
      d = std::min(d, Circle(q, {0.0f, -0.78f}, 0.11f));
      return d;
    }
    case IconShape::Lock: {
      float shackle = std::fabs(glm::length(p - glm::vec2(0.0f, 0.2f)) - 0.34f) - 0.09f;
      // Keeps the part of the ring above y = 0.1, where the top of the body lies.
      shackle = std::max(shackle, -(p.y - 0.1f));
      float body = RoundBox(p, {0.0f, -0.32f}, {0.56f, 0.42f}, 0.1f);
      // The keyhole is cut before the shackle is joined, so it affects the body alone.
      body = Sub(body, std::min(Circle(p, {0.0f, -0.24f}, 0.11f),
                                RoundBox(p, {0.0f, -0.42f}, {0.045f, 0.16f}, 0.02f)));
      return std::min(shackle, body);
    }
    case IconShape::AdSign: {
      // Moving the distance by 0.05 and taking its size leaves a band 0.1 wide just inside the
      // box's outline.
      const float frame =
          std::fabs(RoundBox(p, {0.0f, 0.0f}, {0.86f, 0.62f}, 0.2f) + 0.05f) - 0.05f;
      const float play = Polygon(p, {{-0.22f, -0.32f}, {0.36f, 0.0f}, {-0.22f, 0.32f}});
      return std::min(frame, play);
    }
    case IconShape::Coin: {
      const float disc = Circle(p, {0.0f, 0.0f}, 0.9f);
      // A ring from 0.63 to 0.73; the groove and the bar are cut out, so what lies behind the coin
      // shows through.
      const float groove = std::fabs(glm::length(p) - 0.68f) - 0.05f;
      const float bar = RoundBox(p, {0.0f, 0.0f}, {0.09f, 0.36f}, 0.05f);
      return Sub(Sub(disc, groove), bar);
    }
    case IconShape::Star: {
      // Worked out once, since the distance runs for many pixels. Corners go round in steps of 36
      // degrees from the top, the even ones at 0.92 and the odd ones at 0.4.
      static const std::array<glm::vec2, 10> kCorners = [] {
        std::array<glm::vec2, 10> v;
        for (int i = 0; i < 10; ++i) {
          const float a = 3.14159265f * (0.5f + static_cast<float>(i) * 0.2f);
          const float r = (i % 2 == 0) ? 0.92f : 0.4f;
          v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a) - 0.05f};
        }
        return v;
      }();
      return Polygon(p, kCorners.data(), kCorners.size());
    }
    case IconShape::Check:
      return std::min(Segment(p, {-0.6f, 0.0f}, {-0.15f, -0.45f}, 0.13f),
                      Segment(p, {-0.15f, -0.45f}, {0.65f, 0.5f}, 0.13f));
    case IconShape::Cross:
      return std::min(Segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                      Segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
    case IconShape::Arrow:
      // The stem ends at y = -0.2 and the head starts at -0.1; the overlap hides the seam.
      return std::min(RoundBox(p, {0.0f, 0.3f}, {0.2f, 0.5f}, 0.05f),
                      Polygon(p, {{-0.6f, -0.1f}, {0.6f, -0.1f}, {0.0f, -0.9f}}));
    case IconShape::Gift: {
      float d = RoundBox(p, {0.0f, -0.35f}, {0.7f, 0.5f}, 0.06f);
      d = std::min(d, RoundBox(p, {0.0f, 0.27f}, {0.82f, 0.14f}, 0.05f));
      // Cuts a channel 0.22 wide and then lays a ribbon 0.12 wide in it, which leaves a clear gap
      // of 0.05 on both sides. Joined before the cut, the ribbon would vanish.
      d = Sub(d, RoundBox(p, {0.0f, -0.1f}, {0.11f, 0.9f}, 0.0f));
      d = std::min(d, RoundBox(p, {0.0f, -0.1f}, {0.06f, 0.75f}, 0.0f));
      const float bow = std::min(std::fabs(Circle(p, {-0.25f, 0.6f}, 0.2f)) - 0.06f,
                                 std::fabs(Circle(p, {0.25f, 0.6f}, 0.2f)) - 0.06f);
      return std::min(d, bow);
    }
    case IconShape::Person: {
      const float head = Circle(p, {0.0f, 0.42f}, 0.34f);
      float body = RoundBox(p, {0.0f, -0.55f}, {0.7f, 0.45f}, 0.4f);
      // Cuts the body off below y = -0.8, giving it a flat base.
      body = std::max(body, -(p.y + 0.8f));
      return std::min(head, body);
    }
    case IconShape::Skull: {
      float d = std::min(Circle(p, {0.0f, 0.12f}, 0.72f),
                         RoundBox(p, {0.0f, -0.55f}, {0.4f, 0.3f}, 0.1f));
      // Eyes, nose and tooth gaps are cut after the head and jaw are joined; cut earlier, the
      // other part could fill them again.
      d = Sub(d, Circle(p, {-0.3f, 0.05f}, 0.18f));
      d = Sub(d, Circle(p, {0.3f, 0.05f}, 0.18f));
      d = Sub(d, Polygon(p, {{-0.09f, -0.35f}, {0.09f, -0.35f}, {0.0f, -0.15f}}));
      for (float x : {-0.15f, 0.15f}) d = Sub(d, RoundBox(p, {x, -0.72f}, {0.03f, 0.13f}, 0.01f));
      return d;
    }
  }
  // A value outside the enumeration lies outside its shape everywhere, so it paints a clear
  // picture.
  return 1.0f;
}

// The names become cache keys in Icon, so two shapes with one name would share the first one's
// picture.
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

namespace {

Sprite* Register(std::string name, int width, int height, glm::vec4 border) {
  // Ids start at 1, so 0 stays the mark of a sprite that was never registered.
  static std::uint64_t nextId = 1;
  auto s = std::make_unique<Sprite>();
  s->name = std::move(name);
  s->width = width;
  s->height = height;
  s->border = border;
  s->id = nextId++;
  Registry().push_back(std::move(s));
  return Registry().back().get();
}

bool FitsSize(const std::string& name, int width, int height, size_t bytes) {
  // The signs are tested before the casts, since a negative size would turn into a huge unsigned
  // one. A 1x64 picture needs 256 bytes.
  if (width > 0 && height > 0 &&
      bytes == static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return true;
  Log::Error("Sprite '" + name + "': " + std::to_string(bytes) +
             " bytes do not make a picture of " + std::to_string(width) + "x" +
             std::to_string(height) + "; using white");
  return false;
}

}  // namespace

const std::vector<std::uint8_t>& Sprite::rgba() const {
  if (paint_) {
    Painter paint = std::move(paint_);
    // A moved-from std::function may still hold something, so it is emptied by hand; painted() and
    // the test above depend on that. It happens before painting, so the painter must not ask this
    // sprite for its pixels.
    paint_ = nullptr;
    rgba_ = paint();
    if (!FitsSize(name, width, height, rgba_.size()))
      rgba_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  }
  return rgba_;
}

const Sprite* Sprite::Create(std::string name, int width, int height,
                             std::vector<std::uint8_t> rgba, glm::vec4 border) {
  if (!FitsSize(name, width, height, rgba.size())) {
    width = height = 1;
    rgba.assign(4, 255);
    // A border meant for the requested size would not fit a single pixel.
    border = glm::vec4(0.0f);
  }
  Sprite* s = Register(std::move(name), width, height, border);
  s->rgba_ = std::move(rgba);
  return s;
}

const Sprite* Sprite::CreatePainted(std::string name, int width, int height, Painter paint,
                                    glm::vec4 border) {
  // Create gets no pixels here, so its size check fails in each of these cases and the sprite
  // becomes 1x1.
  if (width <= 0 || height <= 0 || !paint) {
    // Nothing sensible to paint: the same white stand-in as a bad picture.
    return Create(std::move(name), width, height, {}, border);
  }
  Sprite* s = Register(std::move(name), width, height, border);
  s->paint_ = std::move(paint);
  return s;
}

namespace Sprites {

const Sprite* White() {
  // A constant -1 is inside everywhere, so all 16 pixels are opaque.
  return Rasterize("white", 4, 4, glm::vec4(0.0f), [](glm::vec2) { return -1.0f; });
}

const Sprite* Circle() {
  // Radius 63 in a half size of 64 leaves a pixel free for the soft edge.
  return Rasterize("circle", 128, 128, glm::vec4(0.0f),
                   [](glm::vec2 p) { return glm::length(p - glm::vec2(64.0f)) - 63.0f; });
}

const Sprite* Ring(float thickness) {
  // At 1 the band reaches the centre and the ring becomes a full disc.
  thickness = std::clamp(thickness, 0.02f, 1.0f);
  const float t = 63.0f * thickness;
  // The key keeps thousandths, so thicknesses that round alike share one sprite. The default 0.16
  // makes "ring160", a band of about 10 pixels inside radius 63.
  return Rasterize("ring" + std::to_string(std::lround(thickness * 1000)), 128, 128,
                   glm::vec4(0.0f), [t](glm::vec2 p) {
                     return std::fabs(glm::length(p - glm::vec2(64.0f)) - (63.0f - t * 0.5f)) -
                            t * 0.5f;
                   });
}

const Sprite* RoundedPanel(int radius) {
  radius = std::clamp(radius, 1, 256);
  // Radius 24 gives 52 pixels: a border of 25 on each side, made of the corner and one clear
  // pixel, and 2 in the middle to stretch.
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
  // A band no thicker than the radius stays within the nine-slice border, so slicing does not
  // stretch its thickness.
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
                     // Maps pixels 0..128 to -1..1, so 96 becomes 0.5. The distance is scaled back
                     // by 64 below because PaintShape measures its edge and its blocks in pixels.
                     const glm::vec2 p = (px - glm::vec2(64.0f)) / 64.0f;
                     return IconDistance(shape, p) * 64.0f;
                   });
}

const Sprite* Gradient(glm::vec4 bottom, glm::vec4 top) {
  char key[160];
  // Three decimals per channel make the key; colours equal to that precision share the first
  // sprite made.
  std::snprintf(key, sizeof key, "gradient_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f", bottom.r,
                bottom.g, bottom.b, bottom.a, top.r, top.g, top.b, top.a);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  std::vector<std::uint8_t> px(64 * 4);
  for (int y = 0; y < 64; ++y) {
    // Dividing by 63 rather than 64 gives the last row exactly the top colour.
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
