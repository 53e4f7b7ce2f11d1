/*
 * Turns a label's string and layout settings into glyph quads. Both the height measurement and the
 * drawn mesh come from the font's Layout, so line breaking follows the same settings in each.
 */
#include "engine/canvas/Text.h"

#include "engine/canvas/Font.h"
#include "engine/canvas/RectTransform.h"

namespace engine {

// Labels let the pointer through by default: words over the fight must not swallow a drag.
Text::Text() {
  raycastTarget = false;
}

float Text::preferredWidth() const {
  return Font::Get(fontStyle).Measure(text, fontSize, lineSpacing).x;
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const glm::vec2 box = rt ? rt->size() : glm::vec2(0.0f);
  TextSettings s = *this;
  // The box passed below has height 0, so shrinking to fit it would spoil the measured height.
  s.bestFit = false;
  return Font::Get(fontStyle).Layout(text, s, glm::vec2(0.0f), glm::vec2(box.x, 0.0f)).size.y;
}

void Text::PopulateMesh(std::vector<UiMesh>& out) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  const Rect r = rt->rect();
  const Font& font = Font::Get(fontStyle);
  const TextLayout layout = font.Layout(text, *this, r.min(), r.size());
  if (layout.glyphs.empty()) return;
  auto build = [&](glm::vec4 c, float threshold) {
    UiMesh mesh;
    mesh.kind = UiTextureKind::FontAtlas;
    mesh.font = &font;
    mesh.threshold = threshold;
    for (const GlyphQuad& g : layout.glyphs) mesh.AddQuad(g.min, g.max, g.uvMin, g.uvMax, c);
    out.push_back(std::move(mesh));
  };
  const glm::vec4 t = tint();
  // The outline mesh goes out first so that the fill lands on top of it. Its alpha follows the
  // text: outline 1, colour 0.5 and tint 0.5 give 0.25.
  if (outlineWidth > 0.0f)
    build(outlineColor * glm::vec4(1, 1, 1, color.a * t.a),
          Font::OutlineThreshold(outlineWidth, layout.fontSize));
  build(color * t, 0.5f);
}

}  // namespace engine
