// Placements that follow the screen: the safe area with its reserved strips, a placement per
// aspect, and a reference frame scaled to fit.
#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/core/GameObject.h"

using engine::GameObject;
using engine::Placement;
using engine::RectOf;
using vorn_test::CanvasRig;

namespace {

glm::vec2 WorldMin(const GameObject* go) {
  return glm::vec2(RectOf(go)->GetWorldCorners()[0]);
}
glm::vec2 WorldMax(const GameObject* go) {
  return glm::vec2(RectOf(go)->GetWorldCorners()[2]);
}

void Resize(CanvasRig& rig, int w, int h) {
  engine::Screen::SetResolution(w, h);
  rig.tw.Frame();
  engine::Canvas::ForceUpdateCanvases();
}

struct InsetsReset {
  ~InsetsReset() { engine::Screen::SetSafeInsets(glm::vec4(0.0f)); }
};

}  // namespace

TEST(ScreenLayoutTest, SafeAreaKeepsClearOfInsetsAndReservedStrips) {
  InsetsReset reset;
  CanvasRig rig;
  rig.canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  GameObject* safe = engine::NewUiObject("Safe", rig.root->transform());
  RectOf(safe)->Stretch();
  safe->AddComponent<engine::SafeArea>()->reserve = {0.0f, 0.08f, 0.0f, 0.0f};

  struct Case {
    glm::ivec2 screen;
    glm::vec4 insets;  // pixels: left, bottom, right, top
  };
  const Case cases[] = {
      {{1080, 1920}, {0, 0, 0, 0}},
      {{432, 960}, {0, 24, 0, 48}},   // a notch and a gesture bar
      {{1280, 720}, {40, 0, 40, 0}},  // sideways, the notch on a side
      {{1080, 2400}, {12, 30, 12, 100}},
  };
  for (const Case& k : cases) {
    engine::Screen::SetSafeInsets(k.insets);
    Resize(rig, k.screen.x, k.screen.y);
    const glm::vec2 screen(k.screen);
    // In pixels whatever the canvas's scale: the insets, and the banner's 8 % of the height.
    const glm::vec2 min = WorldMin(safe), max = WorldMax(safe);
    EXPECT_NEAR(min.x, k.insets.x, 0.05f) << k.screen.x;
    EXPECT_NEAR(min.y, k.insets.y + 0.08f * screen.y, 0.05f) << k.screen.x;
    EXPECT_NEAR(max.x, screen.x - k.insets.z, 0.05f) << k.screen.x;
    EXPECT_NEAR(max.y, screen.y - k.insets.w, 0.05f) << k.screen.x;
  }
  // Insets the platform gets wrong never turn the area inside out.
  engine::Screen::SetSafeInsets({-50, -50, -50, -50});
  EXPECT_EQ(engine::Screen::safeInsets(), glm::vec4(0.0f));
}

TEST(ScreenLayoutTest, AspectLayoutPicksThePlacementForTheParentsShape) {
  CanvasRig rig;
  rig.canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  rig.canvas->referenceFollowsOrientation = true;
  GameObject* bar = engine::NewUiObject("Bar", rig.root->transform());
  auto* layout = bar->AddComponent<engine::AspectLayout>();
  // Upright: the left half of the top edge, less margins. Sideways: a fixed bar top left.
  layout->variants = {
      {0.0f, Placement::Span({0, 1}, {0.5f, 1}, {0, 1}, {40, -150}, {-60, 56})},
      {1.0f, Placement::At({0, 1}, {40, -40}, {460, 56})},
  };
  EXPECT_EQ(layout->VariantFor(0.45f), 0);
  EXPECT_EQ(layout->VariantFor(1.0f), 1);
  EXPECT_EQ(layout->VariantFor(1.78f), 1);

  struct Case {
    glm::ivec2 screen;
    glm::vec2 unitsMin, unitsSize;  // in canvas units from the canvas's lower left
  };
  const Case cases[] = {
      {{540, 960}, {40, 1920 - 206}, {480, 56}},
      {{432, 960}, {40, 2400 - 206}, {480, 56}},
      {{1280, 720}, {40, 1080 - 96}, {460, 56}},
  };
  for (const Case& k : cases) {
    Resize(rig, k.screen.x, k.screen.y);
    const float s = rig.canvas->scaleFactor();
    const glm::vec2 min = WorldMin(bar) / s, size = (WorldMax(bar) - WorldMin(bar)) / s;
    EXPECT_NEAR(min.x, k.unitsMin.x, 0.05f) << k.screen.x;
    EXPECT_NEAR(min.y, k.unitsMin.y, 0.05f) << k.screen.x;
    EXPECT_NEAR(size.x, k.unitsSize.x, 0.05f) << k.screen.x;
    EXPECT_NEAR(size.y, k.unitsSize.y, 0.05f) << k.screen.x;
  }
  // No variants: the rectangle is left as it was placed.
  layout->variants.clear();
  RectOf(bar)->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  Resize(rig, 540, 960);
  EXPECT_NEAR((WorldMax(bar) - WorldMin(bar)).x, 10 * rig.canvas->scaleFactor(), 0.01f);
}

TEST(ScreenLayoutTest, ScaleToFitKeepsAReferenceFrameWholeOnEveryScreen) {
  CanvasRig rig;
  rig.canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  rig.canvas->referenceFollowsOrientation = true;
  GameObject* frame = engine::NewUiObject("Frame", rig.root->transform());
  RectOf(frame)->Stretch();
  frame->AddComponent<engine::ScaleToFit>();
  // Laid out for an upright 1080×1920 frame: a line near its bottom edge.
  GameObject* hint = engine::NewUiObject("Hint", frame->transform());
  RectOf(hint)->Place({0.5f, 0.5f}, {0, -660}, {900, 60});

  struct Case {
    glm::ivec2 screen;
    float scale;  // of the frame in canvas units
  };
  const Case cases[] = {{{540, 960}, 1.0f}, {{432, 960}, 1.0f}, {{1280, 720}, 1080.0f / 1920.0f}};
  for (const Case& k : cases) {
    Resize(rig, k.screen.x, k.screen.y);
    const float s = rig.canvas->scaleFactor();
    const glm::vec2 screen(k.screen);
    // Centred, evenly scaled, wholly on screen.
    const glm::vec2 centre = (WorldMin(frame) + WorldMax(frame)) * 0.5f;
    EXPECT_NEAR(centre.x, screen.x / 2, 0.05f);
    EXPECT_NEAR(centre.y, screen.y / 2, 0.05f);
    EXPECT_NEAR((WorldMax(frame) - WorldMin(frame)).y, 1920 * k.scale * s, 0.1f) << k.screen.x;
    EXPECT_NEAR((WorldMax(hint) - WorldMin(hint)).x, 900 * k.scale * s, 0.1f) << k.screen.x;
    EXPECT_GE(WorldMin(hint).y, 0.0f) << k.screen.x;
    EXPECT_GE(WorldMin(hint).x, 0.0f) << k.screen.x;
    EXPECT_LE(WorldMax(hint).x, screen.x) << k.screen.x;
  }
}
