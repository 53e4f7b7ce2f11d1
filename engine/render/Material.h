#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode {
  Opaque,
  Transparent,  // alpha blended, drawn after opaque things, farthest first
  Additive,     // light added on top (sparks, glows)
};

// How a surface looks. Shared by reference: renderers that hold the same material change together
// (the scrolling ground moves its material's texture offset).
class Material {
 public:
  Material() = default;
  explicit Material(const glm::vec4& c, std::string n = {}) : name(std::move(n)), color(c) {}

  std::string name;
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> mainTexture;
  // Texture coordinates are uv * scale + offset.
  glm::vec2 mainTextureOffset{0.0f};
  glm::vec2 mainTextureScale{1.0f};
  BlendMode blendMode = BlendMode::Opaque;
  // Unlit surfaces show their colour as it is (sky, effects, markers).
  bool lit = true;

  static std::shared_ptr<Material> Create(const glm::vec4& color, std::string name = {}) {
    return std::make_shared<Material>(color, std::move(name));
  }
};

}  // namespace engine
