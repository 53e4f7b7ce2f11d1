#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasFamily.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;
struct Sprite;
class Font;

// One corner of UI geometry, in the element's local space (canvas units around its pivot).
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

// What a texture of UI geometry is: a sprite's colours, or a font's distance field.
enum class UiTextureKind : std::uint8_t { Sprite, FontAtlas };

// The geometry one graphic draws: triangles over one texture. Text with an outline adds a second
// pass (drawn first) with a lower distance-field threshold.
struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  UiTextureKind kind = UiTextureKind::Sprite;
  const Sprite* sprite = nullptr;  // Sprite kind; null draws plain colour
  const Font* font = nullptr;      // FontAtlas kind
  // Distance-field edge for font atlases: 0.5 is the glyph outline, lower values thicken it.
  float threshold = 0.5f;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color);
  // Signed area covered by the triangles (tests read fills through it).
  float Area() const;
};

// Base of everything a canvas draws: a colour, whether it catches the pointer, and the geometry
// it fills in its rectangle.
class Graphic : public Component {
 public:
  Graphic() { SetFamilyTag(kCanvasGraphicTag); }
  glm::vec4 color{1.0f};
  // Whether the pointer can hit this element. Transparent elements still catch it.
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The colour multiplier a selectable (button, slider) puts on its target graphic.
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& t) { tint_ = t; }

  // Fills the geometry of this graphic in local space. Text may fill two meshes (outline first).
  virtual void PopulateMesh(std::vector<UiMesh>& out) const = 0;

  // "color" with 4 floats (r, g, b, a), as animation clips write it.
  bool ApplyAnimatedProperty(std::string_view property, std::span<const float> values) override;

  // Whether a screen point hits this graphic (its rectangle; raycastTarget is tested by callers).
  virtual bool HitTest(glm::vec2 screen) const;

 private:
  glm::vec4 tint_{1.0f};
};

}  // namespace engine
