/*
 * Turns a canvas element into triangles: it reads the element's rectangle, may narrow it to the
 * sprite's proportions, then cuts it into a single quad, up to nine slices or a partial fill. The
 * fill fraction goes through one clamping setter, whether code or an animation clip changes it, so
 * the mesh code can rely on 0..1. Building a mesh changes nothing in the image and appends at most
 * one mesh, in local space.
 */
#include "engine/canvas/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The point where a ray from the centre of the square [-1,1]² at an angle leaves it.
glm::vec2 OnSquare(float angle) {
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  // Dividing by the larger component makes it exactly 1 or -1: 0° gives (1, 0) and 45° gives (1,
  // 1). The divisor never falls below about 0.707, so it cannot be zero.
  return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

void Image::SetFillAmount(float v) {
  // NaN needs its own test because std::clamp would hand it straight back.
  fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

bool Image::ApplyAnimatedProperty(std::string_view property, std::span<const float> values) {
  // An empty value list is not consumed here; it goes on to the base class like any other
  // property.
  if (property == "fillAmount" && !values.empty()) {
    SetFillAmount(values[0]);
    return true;
  }
  return Graphic::ApplyAnimatedProperty(property, values);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  // Pixel counts are used directly as canvas units; pixelsPerUnit plays no part.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(sprite->width));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(sprite->height));
}

void Image::PopulateMesh(std::vector<UiMesh>& out) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  // Also keeps r.height from being zero in the aspect division below.
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  UiMesh mesh;
  mesh.kind = UiTextureKind::Sprite;
  mesh.sprite = sprite;
  const glm::vec4 c = color * tint();

  // Shrinks the longer side and keeps the centre: a square sprite in a 200x100 rectangle gives 2 >
  // 1, so the width becomes 100 with 50 left free on each side. Sliced images are left out, as
  // their middle is meant to stretch.
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && type != Type::Sliced) {
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    const glm::vec2 centre = r.center();
    if (r.width / r.height > aspect) {
      r.width = r.height * aspect;
    } else {
      r.height = r.width / aspect;
    }
    r.x = centre.x - r.width * 0.5f;
    r.y = centre.y - r.height * 0.5f;
  }

  switch (type) {
    case Type::Simple:
      mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, c);
      break;

    case Type::Sliced: {
      if (!sprite || sprite->border == glm::vec4(0.0f)) {
        mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, c);
        break;
      }
      const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 1.0f;
      glm::vec4 b = sprite->border / ppu;  // left, bottom, right, top in canvas units
      // Borders larger than the rectangle shrink together (the same on both axes, so round
      // corners stay round), and the corners never overlap.
      const float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
      const float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
      // With left and right borders of 20 in a width of 30, sx is 30 / 40 = 0.75, so each becomes
      // 15 and the middle column has no width.
      b *= std::min(sx, sy);
      const glm::vec2 sz = sprite->size();
      const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
      const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
      // Texture cuts use the unscaled border in pixels, so a shrunken corner still shows its whole
      // artwork.
      const float us[4] = {0.0f, sprite->border.x / sz.x, 1.0f - sprite->border.z / sz.x, 1.0f};
      const float vs[4] = {0.0f, sprite->border.y / sz.y, 1.0f - sprite->border.w / sz.y, 1.0f};
      for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
          if (xs[xi + 1] > xs[xi] && ys[yi + 1] > ys[yi])
            mesh.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]},
                         {us[xi + 1], vs[yi + 1]}, c);
      break;
    }

    case Type::Filled: {
      const float f = fillAmount_;
      if (f <= 0.0f) break;
      if (fillMethod == FillMethod::Horizontal) {
        const bool fromRight = fillOrigin == Origin::Right;
        // The texture is cropped with the quad, not squeezed: f = 0.25 from the right of a 200
        // wide rectangle covers the last 50 units and u from 0.75 to 1. An origin other than Right
        // fills from the left.
        const float x0 = fromRight ? r.xMax() - r.width * f : r.xMin();
        const float x1 = fromRight ? r.xMax() : r.xMin() + r.width * f;
        const float u0 = fromRight ? 1.0f - f : 0.0f;
        const float u1 = fromRight ? 1.0f : f;
        mesh.AddQuad({x0, r.yMin()}, {x1, r.yMax()}, {u0, 0.0f}, {u1, 1.0f}, c);
      } else if (fillMethod == FillMethod::Vertical) {
        const bool fromTop = fillOrigin == Origin::Top;
        const float y0 = fromTop ? r.yMax() - r.height * f : r.yMin();
        const float y1 = fromTop ? r.yMax() : r.yMin() + r.height * f;
        const float v0 = fromTop ? 1.0f - f : 0.0f;
        const float v1 = fromTop ? 1.0f : f;
        mesh.AddQuad({r.xMin(), y0}, {r.xMax(), y1}, {0.0f, v0}, {1.0f, v1}, c);
      } else {
        if (f >= 1.0f) {
          mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, c);
          break;
        }
        // A fan from the centre, sweeping f of a turn from the origin side, with a vertex at
        // every corner it passes so the edge stays on the rectangle.
        float start = 0.0f;
        switch (fillOrigin) {
          case Origin::Bottom:
            start = -0.5f * kPi;
            break;
          case Origin::Right:
            start = 0.0f;
            break;
          case Origin::Top:
            start = 0.5f * kPi;
            break;
          case Origin::Left:
            start = kPi;
            break;
        }
        const float dir = fillClockwise ? -1.0f : 1.0f;
        const float sweep = f * 2.0f * kPi;
        std::vector<float> angles{0.0f};
        // Corners of the square sit at 45° + k·90°; add those passed (relative to start).
        for (int k = 0; k < 8; ++k) {
          const float corner = 0.25f * kPi + 0.5f * kPi * static_cast<float>(k);
          float rel = dir * (corner - start);
          rel = std::fmod(rel, 2.0f * kPi);
          if (rel < 0.0f) rel += 2.0f * kPi;
          // The margin drops a corner that coincides with the end of the sweep, as at f = 0.125,
          // because the end vertex already stands there.
          if (rel > 1e-5f && rel < sweep - 1e-5f) angles.push_back(rel);
        }
        angles.push_back(sweep);
        std::sort(angles.begin(), angles.end());
        angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
        const glm::vec2 centre = r.center();
        const glm::vec2 half = r.size() * 0.5f;
        // Angles are measured on the unit square and then stretched, so 45° meets the rectangle's
        // corner whatever its proportions.
        auto vertexAt = [&](glm::vec2 unit) {
          const glm::vec2 p = centre + unit * half;
          return UiVertex{p, unit * 0.5f + 0.5f, c};
        };
        mesh.vertices.push_back({centre, {0.5f, 0.5f}, c});
        for (float a : angles) mesh.vertices.push_back(vertexAt(OnSquare(start + dir * a)));
        // Vertex 0 is the centre; each pair of neighbours on the edge closes one triangle with it.
        for (std::uint32_t i = 1; i + 1 < mesh.vertices.size(); ++i)
          mesh.indices.insert(mesh.indices.end(), {0u, i, i + 1});
      }
      break;
    }
  }
  // A fill of 0 leaves no indices, so nothing is added to the output.
  if (!mesh.indices.empty()) out.push_back(std::move(mesh));
}

}  // namespace engine
