#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/Text.h"

namespace engine {

// One glyph placed by a text layout, in the text's local space (y up), with its atlas rectangle.
struct GlyphQuad {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  char32_t codepoint = 0;
  bool missing = false;  // drawn as the box
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  glm::vec2 size{0.0f};  // width of the longest line, height of all lines
  int lineCount = 0;
  float fontSize = 0.0f;  // the size used (best fit may shrink it)
};

// A TrueType font baked on demand into a single-channel signed-distance atlas, so one atlas
// serves every size. Glyph metrics need no GL; the atlas is uploaded by the canvas renderer.
class Font {
 public:
  // The shared DejaVu Sans (regular or bold) from the font directory; an error line once and an
  // empty font (every character a box) when the file cannot be read.
  static const Font& Get(FontStyle style);

  bool loaded() const { return loaded_; }
  bool HasGlyph(char32_t codepoint) const;

  // Lays text out in a box of the given size (wrapping when settings.wrap and width > 0), with
  // the box's lower left corner at boxMin.
  TextLayout Layout(std::string_view utf8, const TextSettings& settings, glm::vec2 boxMin,
                    glm::vec2 boxSize) const;
  // The unwrapped size of the text at a font size.
  glm::vec2 Measure(std::string_view utf8, float fontSize, float lineSpacing = 1.0f) const;

  // The atlas: square, one byte per texel, first row at v = 0. Its version grows whenever glyphs
  // are added, so the renderer knows when to upload it again.
  int atlasSize() const { return kAtlasSize; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  std::uint64_t atlasVersion() const { return atlasVersion_; }
  // The distance-field threshold that draws an outline of that width around glyphs of that size.
  static float OutlineThreshold(float width, float fontSize);

  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  struct Glyph {
    float advance = 0.0f;    // in baked pixels
    glm::vec2 offset{0.0f};  // lower left of the bitmap relative to the pen, y up, baked pixels
    glm::vec2 size{0.0f};    // bitmap size, baked pixels (0 for blanks)
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    bool missing = false;
  };
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 48.0f;  // em size the atlas is baked at
  static constexpr int kPadding = 6;
  static constexpr float kOnEdge = 128.0f;
  static constexpr float kDistScale = 128.0f / 6.0f;

  const Glyph& GetGlyph(char32_t codepoint) const;
  const Glyph* Bake(int glyphIndex, char32_t codepoint) const;
  bool Place(int w, int h, int& x, int& y) const;
  float Kern(char32_t a, char32_t b) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
  float scale_ = 0.0f;                                     // font units to baked pixels
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // baked pixels
  mutable std::vector<std::uint8_t> atlas_;
  mutable std::uint64_t atlasVersion_ = 1;
  mutable int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  mutable bool atlasFullReported_ = false;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  mutable Glyph box_;
};

// Decodes UTF-8; malformed bytes become U+FFFD (drawn as the box).
std::u32string DecodeUtf8(std::string_view s);

}  // namespace engine
