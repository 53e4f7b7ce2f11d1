#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Smooth };

// An RGBA8 image in memory, drawn through the GPU copy the renderer keeps. Row 0 is the bottom,
// so texture coordinate (0, 0) is the bottom-left pixel. Change pixels, then call Apply.
class Texture {
 public:
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Smooth;
  bool mipmaps = true;

  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const glm::vec4& color);
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  // Marks the pixels as changed: the GPU copy is refreshed before the next draw.
  void Apply() { ++version_; }

  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }

  // cells x cells squares alternating a and b, starting with a at the bottom left. With a
  // texture scale of n on a plane the pattern repeats n times.
  static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a,
                                          const glm::vec4& b);
  // Vertical blend from bottom to top (clamped, so it never wraps round).
  static std::shared_ptr<Texture> Gradient(int width, int height, const glm::vec4& bottom,
                                           const glm::vec4& top);
  // A white disc whose alpha falls smoothly from 1 in the middle to 0 at the edge.
  static std::shared_ptr<Texture> SoftDisc(int size);
  // One white pixel: what an untextured material samples.
  static std::shared_ptr<const Texture> White();

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
