// Rectangle arithmetic: anchors, pivots, stretching, the screen fit of canvases, and how direct
// writes of positions and parent changes keep the anchored values in step.
#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/core/GameObject.h"

using engine::GameObject;
using engine::RectOf;
using engine::RectTransform;
using vorn_test::CanvasRig;

namespace {

void ExpectVec(glm::vec2 actual, glm::vec2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

glm::vec2 WorldMin(const RectTransform* rt) {
  return glm::vec2(rt->GetWorldCorners()[0]);
}
glm::vec2 WorldMax(const RectTransform* rt) {
  return glm::vec2(rt->GetWorldCorners()[2]);
}

}  // namespace

TEST(RectTransformTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
  CanvasRig rig;
  GameObject* panel = engine::NewUiObject("Panel", rig.root->transform());
  RectTransform* p = RectOf(panel);
  p->Place(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(400, 300));  // centred, 400×300
  GameObject* child = engine::NewUiObject("Child", panel->transform());
  RectTransform* c = RectOf(child);

  struct Case {
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    glm::vec2 worldMin, worldMax;  // on a 1080×1920 screen, panel from (340,810) to (740,1110)
  };
  const Case cases[] = {
      // Upper right corner, pivot there too, 10 units in from both edges.
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {680, 1080}, {730, 1100}},
      // Lower left, centred pivot.
      {{0, 0}, {0, 0}, {0.5f, 0.5f}, {25, 10}, {50, 20}, {340, 810}, {390, 830}},
      // Stretched across the width, 20 tall at the top, pivot at its top.
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 20}, {340, 1090}, {740, 1110}},
      // Stretched both ways with 5-unit margins (sizeDelta -10 each way).
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}, {345, 815}, {735, 1105}},
  };
  for (const Case& k : cases) {
    c->SetAnchors(k.anchorMin, k.anchorMax);
    c->SetPivot(k.pivot);
    c->SetSizeDelta(k.sizeDelta);
    c->SetAnchoredPosition(k.anchored);
    ExpectVec(WorldMin(c), k.worldMin);
    ExpectVec(WorldMax(c), k.worldMax);
    ExpectVec(c->size(), k.worldMax - k.worldMin);
  }
}

TEST(RectTransformTest, StretchKeepsMarginsWhenTheParentResizes) {
  CanvasRig rig;
  GameObject* panel = engine::NewUiObject("Panel", rig.root->transform());
  RectTransform* p = RectOf(panel);
  p->Place(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(400, 300));
  GameObject* child = engine::NewUiObject("Fill", panel->transform());
  RectTransform* c = RectOf(child);
  c->Stretch(10, 20, 30, 40);
  ExpectVec(c->offsetMin(), {10, 20});
  ExpectVec(c->offsetMax(), {-30, -40});
  ExpectVec(WorldMin(c), {350, 830});
  ExpectVec(WorldMax(c), {710, 1070});

  p->SetSizeDelta({600, 300});
  ExpectVec(WorldMin(c), {250, 830});
  ExpectVec(WorldMax(c), {810, 1070});
}

// The same layout on two screens: anchored elements stay at their corner, and the canvas scale
// follows the screen.
TEST(RectTransformTest, AnchorsHoldUnderTwoScreenSizes) {
  CanvasRig rig;
  GameObject* bar = engine::NewUiObject("HealthBar", rig.root->transform());
  RectOf(bar)->Place({0, 1}, {40, -40}, {400, 60});  // upper left corner, 40 in
  GameObject* button = engine::NewUiObject("Start", rig.root->transform());
  RectOf(button)->Place({0.5f, 0}, {0, 120}, {500, 150});  // bottom centre, 120 up
  engine::Canvas::ForceUpdateCanvases();

  ExpectVec(WorldMin(RectOf(bar)), {40, 1920 - 40 - 60});
  ExpectVec(WorldMin(RectOf(button)), {540 - 250, 120});

  // Half the reference: everything halves.
  engine::Screen::SetResolution(540, 960);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(rig.canvas->scaleFactor(), 0.5f, 1e-5f);
  ExpectVec(WorldMin(RectOf(bar)), {20, 960 - 20 - 30});
  ExpectVec(WorldMax(RectOf(bar)), {220, 940});
  ExpectVec(WorldMin(RectOf(button)), {270 - 125, 60});

  // A wide screen: the scale blends both ratios; corner elements stay on their corners.
  engine::Screen::SetResolution(1920, 1080);
  engine::Canvas::ForceUpdateCanvases();
  const float s = rig.canvas->scaleFactor();
  EXPECT_NEAR(s, std::sqrt((1920.0f / 1080.0f) * (1080.0f / 1920.0f)), 1e-4f);
  ExpectVec(WorldMin(RectOf(bar)), {40 * s, 1080 - (40 + 60) * s});
  ExpectVec(WorldMin(RectOf(button)), {960 - 250 * s, 120 * s});
  ExpectVec(RectOf(rig.root)->size(), glm::vec2(1920, 1080) / s);
}

TEST(RectTransformTest, ScaleModesTable) {
  CanvasRig rig;
  using Mode = engine::Canvas::ScaleMode;
  using Match = engine::Canvas::ScreenMatch;
  struct Case {
    Mode mode;
    Match screenMatch;
    bool turns;  // the reference follows the screen's orientation
    float match;
    glm::vec2 screen;
    float expected;
  };
  const Case cases[] = {
      {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, false, 0.0f, {540, 1200}, 0.5f},
      {Mode::ScaleWithScreenSize,
       Match::MatchWidthOrHeight,
       false,
       1.0f,
       {540, 1200},
       1200.0f / 1920.0f},
      {Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, false, 0.5f, {2160, 3840}, 2.0f},
      {Mode::ConstantPixelSize, Match::MatchWidthOrHeight, false, 0.5f, {540, 1200}, 1.0f},
      // A tall phone: Expand keeps the whole reference width, Shrink the whole height.
      {Mode::ScaleWithScreenSize, Match::Expand, false, 0.5f, {432, 960}, 0.4f},
      {Mode::ScaleWithScreenSize, Match::Shrink, false, 0.5f, {432, 960}, 0.5f},
      {Mode::ScaleWithScreenSize, Match::Expand, false, 0.5f, {540, 960}, 0.5f},
      // Sideways: the upright reference squeezes into the height unless it turns as well.
      {Mode::ScaleWithScreenSize, Match::Expand, false, 0.5f, {1280, 720}, 720.0f / 1920.0f},
      {Mode::ScaleWithScreenSize, Match::Expand, true, 0.5f, {1280, 720}, 1280.0f / 1920.0f},
      {Mode::ScaleWithScreenSize, Match::Expand, true, 0.5f, {2560, 1080}, 1.0f},
      {Mode::ScaleWithScreenSize, Match::Expand, true, 0.5f, {432, 960}, 0.4f},
  };
  for (const Case& k : cases) {
    rig.canvas->scaleMode = k.mode;
    rig.canvas->screenMatch = k.screenMatch;
    rig.canvas->referenceFollowsOrientation = k.turns;
    rig.canvas->matchWidthOrHeight = k.match;
    EXPECT_NEAR(rig.canvas->ScaleFactorFor(k.screen), k.expected, 1e-4f)
        << k.screen.x << "x" << k.screen.y;
  }
}

TEST(RectTransformTest, WritingThePositionMovesTheAnchoredPosition) {
  CanvasRig rig;
  GameObject* handle = engine::NewUiObject("Handle", rig.root->transform());
  RectTransform* h = RectOf(handle);
  h->Place({0, 0}, {0, 0}, {110, 110});
  h->SetPivot({0.5f, 0.5f});
  // Handles are placed on the screen point of their limb.
  h->SetPosition({300, 500, 0});
  ExpectVec(h->anchoredPosition(), {300, 500});
  // Local zero is the parent's pivot: the centre of the screen.
  h->SetLocalPosition({0, 0, 0});
  ExpectVec(h->anchoredPosition(), {540, 960});
  ExpectVec(glm::vec2(h->position()), {540, 960});
}

TEST(RectTransformTest, ReparentingKeepsLocalOrWorldPlacementAsAsked) {
  CanvasRig rig;
  GameObject* a = rig.Box("A", {200, 200}, {100, 100});
  GameObject* b = rig.Box("B", {800, 1500}, {300, 300});
  GameObject* marker = rig.Box("Marker", {10, 10}, {20, 20}, a->transform());
  const glm::vec3 before = marker->transform()->position();
  marker->transform()->SetParent(b->transform(), true);
  ExpectVec(glm::vec2(marker->transform()->position()), glm::vec2(before));
  // Under B's lower left corner (650, 1350) the same point is far down and to the left.
  ExpectVec(RectOf(marker)->anchoredPosition(), {160 - 650, 160 - 1350}, 1e-2f);
  // Kept local values: the anchored values hold and the position follows the new parent.
  marker->transform()->SetParent(a->transform(), false);
  ExpectVec(RectOf(marker)->anchoredPosition(), {160 - 650, 160 - 1350}, 1e-2f);
  ExpectVec(glm::vec2(marker->transform()->position()), {150 + 160 - 650, 150 + 160 - 1350}, 1e-2f);
}

TEST(RectTransformTest, ScaleAndScreenPointsGoThroughTheWholeChain) {
  CanvasRig rig(540, 960);                                   // canvas scale 0.5
  GameObject* box = rig.Box("Box", {540, 960}, {200, 100});  // centre of the canvas
  RectOf(box)->SetLocalScale({2, 2, 1});
  // 200×100 units × 2 × 0.5 px per unit = 200×100 px around the screen centre.
  ExpectVec(WorldMin(RectOf(box)), {170, 430});
  ExpectVec(WorldMax(RectOf(box)), {370, 530});
  EXPECT_TRUE(RectOf(box)->ContainsScreenPoint({365, 525}));
  EXPECT_FALSE(RectOf(box)->ContainsScreenPoint({375, 480}));
  ExpectVec(RectOf(box)->ScreenToLocal({370, 530}), {100, 50});
}

TEST(RectTransformTest, RefToARectangleEmptiesWhenItsObjectIsDestroyed) {
  CanvasRig rig;
  GameObject* box = rig.Box("Box", {0, 0}, {10, 10});
  engine::Ref<RectTransform> ref(RectOf(box));
  EXPECT_TRUE(ref);
  engine::Destroy(box);
  rig.tw.Frame();
  EXPECT_FALSE(ref);
}

TEST(RectTransformTest, CanvasWithoutRectTransformSaysSo) {
  CanvasRig rig;
  GameObject* plain = engine::NewGameObject("Plain");
  plain->AddComponent<engine::Canvas>();
  EXPECT_EQ(rig.tw.log().Count(engine::LogLevel::Error, "needs a RectTransform"), 1);
  rig.tw.Frame();  // and the frame goes on
}
