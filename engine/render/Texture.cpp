/*
 * Builds RGBA8 images in memory, pixel by pixel, for the renderer to copy to the GPU. Checker,
 * Gradient and SoftDisc make a texture and fill it through SetPixel, which turns colours from 0 to
 * 1 into bytes, while White keeps the constructor's fill. None of them calls Apply, since a new
 * texture already starts at version 1; later edits do need it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
// Taken atomically, so two threads constructing textures at once get different ids.
std::atomic<std::uint64_t> g_nextTextureId{1};

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel for GetPixel to clamp to. The fill of 255
// makes a new image opaque white.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255),
      id_(g_nextTextureId.fetch_add(1)) {}

glm::vec4 Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return glm::vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const glm::vec4& c) {
  // Writes outside the image are dropped, whereas GetPixel reads the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a,
                                          const glm::vec4& b) {
  auto t = std::make_shared<Texture>(size, size);
  cells = std::max(1, cells);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      // With size 8 and 2 cells, x = 3 gives 6 / 8 = 0 and x = 4 gives 8 / 8 = 1.
      const int cx = x * cells / t->width(), cy = y * cells / t->height();
      t->SetPixel(x, y, ((cx + cy) % 2 == 0) ? a : b);
    }
  return t;
}

std::shared_ptr<Texture> Texture::Gradient(int width, int height, const glm::vec4& bottom,
                                           const glm::vec4& top) {
  auto t = std::make_shared<Texture>(width, height);
  t->wrap = TextureWrap::Clamp;
  for (int y = 0; y < t->height(); ++y) {
    // A single row would divide by zero, so it takes the bottom colour.
    const float f =
        t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.0f;
    for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, glm::mix(bottom, top, f));
  }
  return t;
}

std::shared_ptr<Texture> Texture::SoftDisc(int size) {
  auto t = std::make_shared<Texture>(size, size);
  t->wrap = TextureWrap::Clamp;
  const float half = static_cast<float>(t->width()) * 0.5f;
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      // Measured from pixel centres to keep the disc symmetric: at size 4, dx runs -0.75, -0.25,
      // 0.25, 0.75.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      // The corners lie beyond radius 1. Without the limit the curve below turns back up: r = 1.4
      // would give alpha 0.61 instead of 0.
      const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      // Smooth fall-off: no visible rim at any size.
      const float a = 1.0f - r * r * (3.0f - 2.0f * r);
      t->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, a));
    }
  return t;
}

std::shared_ptr<const Texture> Texture::White() {
  static std::shared_ptr<const Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1);
    t->mipmaps = false;
    return std::shared_ptr<const Texture>(t);
  }();
  return white;
}

}  // namespace engine
