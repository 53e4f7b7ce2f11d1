/*
 * Turns UTF-8 text into positioned glyph quads backed by a signed-distance atlas that fills as
 * characters are first used. The constructor loads a font and bakes the fallback box, so a failed
 * load still leaves usable metrics. Layout decodes the text, asks GetGlyph for advances, breaks
 * lines and places quads; on a cache miss GetGlyph goes through Bake and Place to add texels.
 * These methods are const yet change the mutable glyph cache, shelf position and atlas version, so
 * even a measurement can grow the atlas.
 */
#include "engine/canvas/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace engine {

// info keeps pointers into data, so the bytes must stay unchanged for as long as the font is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one U+FFFD for all its remaining bytes.
    if (i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a valid character after it survives: C3 41 decodes to U+FFFD,
      // then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// The first call loads both styles, whichever one is asked for; later calls share them.
const Font& Font::Get(FontStyle style) {
  static const Font regular(FontsDir() + "/DejaVuSans.ttf");
  static const Font bold(FontsDir() + "/DejaVuSans-Bold.ttf");
  return style == FontStyle::Bold ? bold : regular;
}

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::ifstream in(path, std::ios::binary);
  if (in) impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (impl_->data.empty() || !stbtt_InitFont(&impl_->info, impl_->data.data(),
                                             stbtt_GetFontOffsetForIndex(impl_->data.data(), 0))) {
    Log::Error("Font: cannot read '" + path + "'; texts are drawn as boxes");
    ascent_ = kBakeSize * 0.76f;
    descent_ = -kBakeSize * 0.24f;
  } else {
    loaded_ = true;
    scale_ = stbtt_ScaleForMappingEmToPixels(&impl_->info, kBakeSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    ascent_ = static_cast<float>(a) * scale_;
    descent_ = static_cast<float>(d) * scale_;
    lineGap_ = static_cast<float>(g) * scale_;
  }

  // The box for characters the font lacks: a hollow rectangle, baked into the atlas like a glyph.
  const int bw = static_cast<int>(kBakeSize * 0.55f) + 2 * kPadding;
  // Padding on both sides leaves room for the distance falloff: the box bitmap is 38 by 46 texels.
  const int bh = static_cast<int>(kBakeSize * 0.72f) + 2 * kPadding;
  int x = 0, y = 0;
  if (Place(bw, bh, x, y)) {
    const float halfW = kBakeSize * 0.55f * 0.5f, halfH = kBakeSize * 0.72f * 0.5f;
    const float stroke = kBakeSize * 0.06f;
    for (int py = 0; py < bh; ++py) {
      for (int px = 0; px < bw; ++px) {
        const float qx = std::fabs(static_cast<float>(px) + 0.5f - bw * 0.5f) - halfW;
        const float qy = std::fabs(static_cast<float>(py) + 0.5f - bh * 0.5f) - halfH;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // Signed distance to the rectangle's border, negative inside. Taking its absolute value
        // less the stroke below leaves a band around the border, so the middle stays empty.
        const float boxDist = outside + std::min(std::max(qx, qy), 0.0f);
        const float d = std::fabs(boxDist) - stroke;
        const float v = std::clamp(kOnEdge - d * kDistScale, 0.0f, 255.0f);
        atlas_[static_cast<size_t>(y + py) * kAtlasSize + static_cast<size_t>(x + px)] =
            static_cast<std::uint8_t>(v);
      }
    }
    const float A = static_cast<float>(kAtlasSize);
    box_.advance = kBakeSize * 0.7f;
    // Moves the bitmap back by its padding, so the visible box stands on the baseline with equal
    // space left and right.
    box_.offset = glm::vec2(kBakeSize * 0.075f - kPadding, -kPadding);
    box_.size = glm::vec2(static_cast<float>(bw), static_cast<float>(bh));
    // v is flipped: bitmap rows run downwards while quads have y up, so the quad's lower edge
    // takes the last row.
    box_.uvMin = glm::vec2(x / A, (y + bh) / A);
    box_.uvMax = glm::vec2((x + bw) / A, y / A);
  }
  box_.missing = true;
}

Font::~Font() = default;

// Packs bitmaps left to right on shelves, each as tall as its tallest entry, with a one-texel gap
// between neighbours. At x = 1000 a 38-wide bitmap would reach 1038, so it opens a new shelf. On
// success the caller must fill the reserved rectangle, since the version has already grown.
bool Font::Place(int w, int h, int& x, int& y) const {
  if (shelfX_ + w > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kAtlasSize || w > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  ++atlasVersion_;
  return true;
}

bool Font::HasGlyph(char32_t codepoint) const {
  // Glyph index 0 is the font's own missing-glyph entry, so it counts as absent.
  return loaded_ && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

const Font::Glyph* Font::Bake(int glyphIndex, char32_t codepoint) const {
  Glyph g;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyphIndex, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&impl_->info, scale_, glyphIndex, kPadding,
                        static_cast<unsigned char>(kOnEdge), kDistScale, &w, &h, &xoff, &yoff);
  // Blank glyphs such as the space have no bitmap: they keep size 0 and only their advance
  // matters.
  if (sdf) {
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
      stbtt_FreeSDF(sdf, nullptr);
      if (!atlasFullReported_) {
        atlasFullReported_ = true;
        Log::Error("Font: the glyph atlas is full; further characters are drawn as boxes");
      }
      // Nothing is cached here, so the caller falls back to the box and a later request tries
      // again.
      return nullptr;
    }
    for (int row = 0; row < h; ++row)
      std::copy_n(
          sdf + static_cast<size_t>(row) * static_cast<size_t>(w), w,
          atlas_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + row) * kAtlasSize +
                                                       static_cast<size_t>(x)));
    stbtt_FreeSDF(sdf, nullptr);
    const float A = static_cast<float>(kAtlasSize);
    // yoff counts down from the baseline to the bitmap's top: -40 with a height of 46 puts the
    // lower edge at -6.
    g.offset = glm::vec2(static_cast<float>(xoff), -static_cast<float>(yoff + h));
    g.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    g.uvMin = glm::vec2(x / A, (y + h) / A);
    g.uvMax = glm::vec2((x + w) / A, y / A);
  }
  // Map entries keep their address when the map grows, so glyph references stay valid while others
  // are baked.
  return &glyphs_.emplace(codepoint, g).first->second;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  if (!loaded_) return box_;
  const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  if (index == 0) {
    // Once per character: the glyph cache remembers it.
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codepoint));
    Log::Warning(std::string("Font: no glyph for ") + hex + "; it is drawn as a box");
    return glyphs_.emplace(codepoint, box_).first->second;
  }
  const Glyph* g = Bake(index, codepoint);
  return g ? *g : box_;
}

float Font::Kern(char32_t a, char32_t b) const {
  // info.kern is the kern table's offset, 0 when the font has none.
  if (!loaded_ || !impl_->info.kern) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                          static_cast<int>(b))) *
         scale_;
}

float Font::OutlineThreshold(float width, float fontSize) {
  if (width <= 0.0f || fontSize <= 0.0f) return 0.5f;
  // The field reaches only kPadding baked pixels outwards, so wider outlines are capped at 5.
  // Width 2 at size 24 is 4 baked pixels, a threshold of about 0.165.
  const float bakedPixels = std::min(width * kBakeSize / fontSize, kPadding - 1.0f);
  return std::max(0.5f - bakedPixels * kDistScale / 255.0f, 0.02f);
}

namespace {

struct Line {
  size_t begin = 0, end = 0;  // codepoints [begin, end) drawn on the line
  float width = 0.0f;
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

}  // namespace

// Lays the whole text out at one size through layoutAt; best fit repeats that at smaller sizes
// until the result fits the box.
TextLayout Font::Layout(std::string_view utf8, const TextSettings& settings, glm::vec2 boxMin,
                        glm::vec2 boxSize) const {
  const std::u32string text = DecodeUtf8(utf8);
  auto layoutAt = [&](float fontSize) {
    TextLayout out;
    out.fontSize = fontSize;
    const float s = fontSize / kBakeSize;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * s * settings.lineSpacing;
    const bool wrap = settings.wrap && boxSize.x > 0.0f;
    auto advanceOf = [&](size_t i) {
      const char32_t c = text[i];
      if (c == U'\t') return GetGlyph(U' ').advance * 4.0f * s;
      float a = GetGlyph(c).advance * s;
      if (i + 1 < text.size()) a += Kern(c, text[i + 1]) * s;
      return a;
    };

    // Break into lines: hard breaks at '\n', soft ones at spaces (or anywhere in a word longer
    // than the box).
    std::vector<Line> lines;
    size_t i = 0;
    // Running to i == size gives empty text one line, and text ending in '\n' a last empty one.
    while (i <= text.size()) {
      Line line;
      line.begin = i;
      float x = 0.0f;
      size_t lastSpace = std::string::npos;
      size_t j = i;
      bool hardBreak = false;
      for (; j < text.size(); ++j) {
        const char32_t c = text[j];
        if (c == U'\n') {
          hardBreak = true;
          break;
        }
        if (c == U'\r') continue;
        const float a = advanceOf(j);
        // Spaces may hang past the edge without breaking. Requiring j > line.begin puts at least
        // one character on a line, so a box narrower than a glyph can't stall the loop.
        if (wrap && !IsSpace(c) && x + a > boxSize.x + 1e-3f && j > line.begin) {
          break;
        }
        if (IsSpace(c)) lastSpace = j;
        x += a;
      }
      if (j < text.size() && !hardBreak) {
        // Soft break: at the last space when there is one, else before this character.
        if (lastSpace != std::string::npos && lastSpace > line.begin) {
          // The break space belongs to neither line. When "hello big world" overflows inside
          // "world", this line ends after "big" and the next starts at 'w'.
          line.end = lastSpace;
          i = lastSpace + 1;
          while (i < text.size() && IsSpace(text[i])) ++i;
        } else {
          line.end = j;
          i = j;
        }
      } else {
        line.end = j;
        i = j + 1;
      }
      // Width without trailing spaces.
      size_t e = line.end;
      while (e > line.begin && (IsSpace(text[e - 1]) || text[e - 1] == U'\r')) --e;
      float w = 0.0f;
      for (size_t k = line.begin; k < e; ++k)
        if (text[k] != U'\r') w += advanceOf(k);
      line.width = w;
      lines.push_back(line);
      if (j >= text.size()) break;
    }

    out.lineCount = static_cast<int>(lines.size());
    float maxWidth = 0.0f;
    for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
    const float totalHeight = lineHeight * static_cast<float>(lines.size());
    out.size = glm::vec2(maxWidth, totalHeight);

    const int a = static_cast<int>(settings.alignment);
    // Alignment is row * 3 + column: 5 is column 2, row 1, so right-aligned and vertically
    // centred.
    const float alignX = static_cast<float>(a % 3) * 0.5f;
    const float alignY = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 1 lower
    const float top = boxMin.y + boxSize.y - (boxSize.y - totalHeight) * alignY;
    // Spare line height is split evenly above and below the glyphs' ascent and descent.
    const float baselineInLine = (lineHeight - (ascent_ - descent_) * s) * 0.5f + ascent_ * s;
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& l = lines[li];
      float penX = boxMin.x + (boxSize.x - l.width) * alignX;
      const float baseline = top - static_cast<float>(li) * lineHeight - baselineInLine;
      for (size_t k = l.begin; k < l.end; ++k) {
        const char32_t c = text[k];
        if (c == U'\r') continue;
        if (!IsSpace(c)) {
          const Glyph& g = GetGlyph(c);
          if (g.size.x > 0.0f) {
            GlyphQuad q;
            q.min = glm::vec2(penX, baseline) + g.offset * s;
            q.max = q.min + g.size * s;
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            q.codepoint = c;
            q.missing = g.missing;
            out.glyphs.push_back(q);
          }
        }
        penX += advanceOf(k);
      }
    }
    return out;
  };

  if (!settings.bestFit || boxSize.x <= 0.0f || boxSize.y <= 0.0f)
    return layoutAt(settings.fontSize);
  auto fits = [&](const TextLayout& l) {
    return l.size.x <= boxSize.x + 1e-3f && l.size.y <= boxSize.y + 1e-3f;
  };
  TextLayout best = layoutAt(settings.fontSize);
  if (fits(best)) return best;
  // Largest whole size that fits, by bisection between the minimum and the asked size.
  float lo = std::min(settings.bestFitMinSize, settings.fontSize), hi = settings.fontSize;
  best = layoutAt(lo);
  // Even the minimum size overflows: return it as it is.
  if (!fits(best)) return best;
  // lo fits and hi does not throughout. If 16 is the largest fit between 10 and 20, mid goes 15,
  // 17, 16.
  while (hi - lo > 1.0f) {
    const float mid = std::floor((lo + hi) * 0.5f);
    // With a fractional lo, rounding down can fail to advance: 10.3 and 11.5 give 10, and the loop
    // would never end.
    if (mid <= lo) break;
    TextLayout l = layoutAt(mid);
    if (fits(l)) {
      lo = mid;
      best = std::move(l);
    } else {
      hi = mid;
    }
  }
  return best;
}

// The zero-sized box also rules out best fit, so the size is measured exactly as asked.
glm::vec2 Font::Measure(std::string_view utf8, float fontSize, float lineSpacing) const {
  TextSettings s;
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.wrap = false;
  return Layout(utf8, s, glm::vec2(0.0f), glm::vec2(0.0f)).size;
}

}  // namespace engine
