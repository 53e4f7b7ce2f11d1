#pragma once

#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/canvas/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

enum class FontStyle { Normal, Bold };

// How a text's lines are laid out: the settings of canvas labels and world texts.
struct TextSettings {
  float fontSize = 14.0f;  // em size in canvas units (world units for WorldText)
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;  // break lines at the rectangle's width
  // Shrinks the size (down to minSize) until the text fits its rectangle.
  bool bestFit = false;
  float bestFitMinSize = 10.0f;
  // An outline around the glyphs, in canvas units; 0 draws none.
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// A text label in DejaVu Sans: UTF-8, Latin, Cyrillic and whatever else the font has; characters it
// lacks are drawn as a box.
class Text : public Graphic, public TextSettings {
 public:
  Text();

  std::string text;

  // Size the text would take unwrapped (width) and at the rectangle's width (height).
  float preferredWidth() const;
  float preferredHeight() const;

  void PopulateMesh(std::vector<UiMesh>& out) const override;
};

}  // namespace engine
