// Text layout in DejaVu Sans: Latin and Cyrillic glyphs, boxes for what the font lacks,
// wrapping, alignment and best fit; and where world texts land on the screen.
#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/WorldText.h"
#include "engine/render/Camera.h"

using engine::Font;
using engine::TextLayout;
using engine::TextSettings;

namespace {

// Lays text out with its origin at zero, so glyph positions read directly as box coordinates.
// Tests that only count glyphs leave out the settings and the box; those that check lines or
// positions pass both.
TextLayout Lay(std::string_view s, TextSettings settings = {}, glm::vec2 box = {0, 0}) {
  return Font::Get(engine::FontStyle::Normal).Layout(s, settings, glm::vec2(0.0f), box);
}

int Missing(const TextLayout& l) {
  int n = 0;
  for (auto& g : l.glyphs) n += g.missing;
  return n;
}

}  // namespace

TEST(TextTest, LatinAndCyrillicHaveGlyphsAndOthersGetABox) {
  // Must exist before the first layout below, since the warnings it counts are raised while the
  // cases are laid out.
  engine::LogCapture log;
  const Font& font = Font::Get(engine::FontStyle::Normal);
  ASSERT_TRUE(font.loaded());
  struct Case {
    const char* text;
    size_t glyphs;  // drawn characters (spaces draw nothing)
    int boxes;
  };
  // Spaces are left out of the counts: 7 + 10 letters make 17, and the box drawn for a missing
  // character still counts as a glyph, so "水 ok" gives 3 glyphs, 1 of them a box.
  const Case cases[] = {
      {"FIGHT", 5, 0},       {"Попытка повторного", 17, 0},
      {"Lvl. 3 — 4$", 8, 0}, {"水 ok", 3, 1},  // a character DejaVu does not have
      {"한글", 2, 2},                          // nor Hangul
  };
  for (const Case& k : cases) {
    const TextLayout l = Lay(k.text);
    EXPECT_EQ(l.glyphs.size(), k.glyphs) << k.text;
    EXPECT_EQ(Missing(l), k.boxes) << k.text;
  }
  // Each missing character is reported once, however often it is drawn.
  Lay("水水水");
  // U+6C34 is 水, drawn once in the table and three more times just above, yet warned about once;
  // U+D55C is 한.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "U+6C34"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "U+D55C"), 1);
  // A malformed byte becomes the replacement character, which the font draws as itself.
  const TextLayout bad =
      Lay("a\xff"
          "b");
  // The literal is split because "\xffb" would be read as a single hex escape and swallow the b.
  ASSERT_EQ(bad.glyphs.size(), 3u);
  EXPECT_EQ(bad.glyphs[1].codepoint, U'\uFFFD');
  EXPECT_TRUE(font.HasGlyph(U'Ж'));
  EXPECT_FALSE(font.HasGlyph(U'水'));
}

TEST(TextTest, BoldIsWiderThanRegular) {
  const glm::vec2 regular = Font::Get(engine::FontStyle::Normal).Measure("FIGHT", 100);
  const glm::vec2 bold = Font::Get(engine::FontStyle::Bold).Measure("FIGHT", 100);
  EXPECT_GT(bold.x, regular.x);
  EXPECT_NEAR(bold.y, regular.y, 1e-3f);
}

TEST(TextTest, SizeScalesEverything) {
  const glm::vec2 a = Font::Get(engine::FontStyle::Normal).Measure("Сила 12", 20);
  const glm::vec2 b = Font::Get(engine::FontStyle::Normal).Measure("Сила 12", 60);
  EXPECT_NEAR(b.x, a.x * 3.0f, 0.05f);
  EXPECT_NEAR(b.y, a.y * 3.0f, 0.05f);
  EXPECT_GT(a.y, 20.0f);  // a line is taller than the em
  EXPECT_LT(a.y, 30.0f);
}

TEST(TextTest, WrapsAtSpacesAndBreaksWordsLongerThanTheBox) {
  TextSettings s;
  s.fontSize = 40;
  // Boxes are sized in multiples of the measured word, so the expected line counts don't depend on
  // exact glyph widths. At 1.5 words the second word must wrap; at 3 both words and the space fit.
  const float word = Font::Get(engine::FontStyle::Normal).Measure("watch", 40).x;
  const TextLayout two = Lay("watch watch", s, {word * 1.5f, 500});
  EXPECT_EQ(two.lineCount, 2);
  // The space at the break adds nothing to the line's width.
  EXPECT_NEAR(two.size.x, word, 1e-3f);
  const TextLayout one = Lay("watch watch", s, {word * 3.0f, 500});
  EXPECT_EQ(one.lineCount, 1);
  // With no space to break at, the word is cut between letters: fifteen letters over three lines.
  const TextLayout broken = Lay("watchwatchwatch", s, {word * 1.2f, 500});
  EXPECT_EQ(broken.lineCount, 3);
  EXPECT_EQ(broken.glyphs.size(), 15u);  // nothing lost at the breaks
  s.wrap = false;
  EXPECT_EQ(Lay("watch watch", s, {word, 500}).lineCount, 1);
  // The trailing newline opens a third, empty line.
  EXPECT_EQ(Lay("one\ntwo\n", s, {0, 0}).lineCount, 3);
}

TEST(TextTest, AlignmentPlacesTheBlockInTheBox) {
  TextSettings s;
  s.fontSize = 50;
  const glm::vec2 box(1000, 400);
  // Changes the shared settings' alignment on each call, then returns the corners enclosing all
  // glyph quads. The extreme starting values make the first glyph replace both.
  auto bounds = [&](engine::TextAnchor a) {
    s.alignment = a;
    const TextLayout l = Lay("OK", s, box);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& g : l.glyphs) {
      lo = glm::min(lo, g.min);
      hi = glm::max(hi, g.max);
    }
    return std::pair(lo, hi);
  };
  auto [ulLo, ulHi] = bounds(engine::TextAnchor::UpperLeft);
  auto [mcLo, mcHi] = bounds(engine::TextAnchor::MiddleCenter);
  auto [lrLo, lrHi] = bounds(engine::TextAnchor::LowerRight);
  EXPECT_LT(ulLo.x, 10.0f);
  EXPECT_GT(ulHi.y, 350.0f);
  // The box's centre is (500, 200). The tolerances are loose because these are bounds of the
  // glyphs, not of the whole line, which also leaves room for descenders.
  EXPECT_NEAR((mcLo.x + mcHi.x) / 2, 500.0f, 8.0f);
  EXPECT_NEAR((mcLo.y + mcHi.y) / 2, 200.0f, 15.0f);
  EXPECT_GT(lrHi.x, 980.0f);
  EXPECT_LT(lrLo.y, 30.0f);
}

TEST(TextTest, BestFitShrinksUntilItFits) {
  TextSettings s;
  s.fontSize = 200;
  s.bestFit = true;
  s.bestFitMinSize = 10;
  // Without wrapping the text stays on one line, so only a smaller size can bring it within 300.
  s.wrap = false;
  const TextLayout l = Lay("12345$", s, {300, 100});
  EXPECT_LT(l.fontSize, 200.0f);
  EXPECT_LE(l.size.x, 300.0f);
  EXPECT_LE(l.size.y, 100.0f);
  // One size larger would not fit.
  s.bestFit = false;
  s.fontSize = l.fontSize + 1.0f;
  const TextLayout bigger = Lay("12345$", s, {300, 100});
  // Overflow on either axis is enough, as whichever limit is reached first decides the size.
  EXPECT_TRUE(bigger.size.x > 300.0f || bigger.size.y > 100.0f);
}

TEST(TextTest, LabelMeshCarriesOutlineFirstAndColour) {
  vorn_test::CanvasRig rig;
  engine::GameObject* go = engine::NewUiObject("Label", rig.root->transform());
  auto* text = go->AddComponent<engine::Text>();
  text->text = "3";
  text->fontSize = 120;
  text->color = {1, 0.8f, 0, 1};
  text->outlineWidth = 4;
  std::vector<engine::UiMesh> meshes;
  text->PopulateMesh(meshes);
  // Stops the test here on a wrong count, because the checks below index both meshes: outline at
  // 0, face at 1.
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_LT(meshes[0].threshold, 0.5f);
  EXPECT_EQ(meshes[0].vertices[0].color, text->outlineColor);
  EXPECT_EQ(meshes[1].threshold, 0.5f);
  EXPECT_EQ(meshes[1].vertices[0].color, text->color);
  const float c[] = {0, 0, 1, 1};
  EXPECT_TRUE(text->ApplyAnimatedProperty("color", c));
  EXPECT_EQ(text->color, glm::vec4(0, 0, 1, 1));
}

TEST(WorldTextTest, SitsOnItsObjectsScreenPointAndShrinksWithDistance) {
  vorn_test::CanvasRig rig(1080, 1920);
  engine::GameObject* camObj = engine::NewGameObject("Camera");
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 60;
  engine::GameObject* num = engine::NewGameObject("Damage");
  auto* text = num->AddComponent<engine::WorldText>();
  text->text = "12";
  text->fontSize = 0.5f;
  // Straight ahead of the camera, which stays at its default pose, so the text lands at the middle
  // of the screen: 1080 / 2 and 1920 / 2.
  num->transform()->SetPosition({0, 0, 10});
  auto near = text->PlaceOn(*cam);
  ASSERT_TRUE(near.visible);
  EXPECT_NEAR(near.screen.x, 540.0f, 1e-2f);
  EXPECT_NEAR(near.screen.y, 960.0f, 1e-2f);
  // 10 units away a 60° view is 2·10·tan 30° ≈ 11.55 units tall on 1920 pixels.
  EXPECT_NEAR(near.pixelSize, 0.5f * 1920.0f / (2.0f * 10.0f * std::tan(glm::radians(30.0f))),
              0.05f);
  // Twice the distance halves the size, from about 83.1 pixels to 41.6.
  num->transform()->SetPosition({0, 0, 20});
  EXPECT_NEAR(text->PlaceOn(*cam).pixelSize, near.pixelSize / 2.0f, 0.05f);
  num->transform()->SetPosition({0, 0, -5});
  EXPECT_FALSE(text->PlaceOn(*cam).visible);  // behind the camera
  EXPECT_EQ(rig.tw.world().GetSystem<engine::CanvasSystem>()->worldTexts().size(), 1u);
  // Deactivating the object takes its text off the system's list at once, with no frame run in
  // between.
  num->SetActive(false);
  EXPECT_TRUE(rig.tw.world().GetSystem<engine::CanvasSystem>()->worldTexts().empty());
}
