// Layout groups: rows, columns and grids, with padding, spacing, alignment and expansion.
#include <vector>

#include <gtest/gtest.h>

#include "CanvasRig.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/ScreenLayout.h"

using engine::GameObject;
using engine::RectOf;
using engine::RectTransform;
using vorn_test::CanvasRig;

namespace {

// A 1000×200 strip at the screen's lower left corner with n children of 100×80.
struct Strip {
  CanvasRig rig;
  GameObject* strip = nullptr;
  std::vector<RectTransform*> kids;
  explicit Strip(int n, glm::vec2 size = {1000, 200}) {
    strip = engine::NewUiObject("Strip", rig.root->transform());
    RectOf(strip)->Place({0, 0}, {0, 0}, size);
    for (int i = 0; i < n; ++i) {
      GameObject* k = engine::NewUiObject("Face" + std::to_string(i), strip->transform());
      RectOf(k)->SetSizeDelta({100, 80});
      kids.push_back(RectOf(k));
    }
  }
  glm::vec2 Min(int i) const {
    return glm::vec2(kids[static_cast<size_t>(i)]->GetWorldCorners()[0]);
  }
  glm::vec2 Size(int i) const { return kids[static_cast<size_t>(i)]->size(); }
};

}  // namespace

TEST(LayoutTest, RowOfFivePlacesEachAfterTheLast) {
  Strip s(5);
  auto* row = s.strip->AddComponent<engine::HorizontalLayoutGroup>();
  row->padding = {10, 10, 20, 20};
  row->spacing = 15;
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
  engine::Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 5; ++i) {
    // Upper left alignment: x from the left padding, tops 20 below the strip's top (200).
    EXPECT_NEAR(s.Min(i).x, 10.0f + static_cast<float>(i) * 115.0f, 1e-3f) << i;
    EXPECT_NEAR(s.Min(i).y, 200.0f - 20.0f - 80.0f, 1e-3f) << i;
    EXPECT_EQ(s.Size(i), glm::vec2(100, 80));
  }

  // Centred: the row of 5×100 + 4×15 = 560 sits in the middle of the 980 inside.
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Min(0).x, 10.0f + (980.0f - 560.0f) / 2.0f, 1e-3f);
  EXPECT_NEAR(s.Min(0).y, 20.0f + (160.0f - 80.0f) / 2.0f, 1e-3f);

  // An inactive child leaves no gap; a child that ignores layout is not moved.
  s.kids[1]->gameObject()->SetActive(false);
  s.kids[4]->gameObject()->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
  s.kids[4]->SetAnchoredPosition({-777, 0});
  row->childAlignment = engine::TextAnchor::UpperLeft;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Min(2).x, 10.0f + 115.0f, 1e-3f);
  EXPECT_NEAR(s.Min(3).x, 10.0f + 230.0f, 1e-3f);
  EXPECT_EQ(s.kids[4]->anchoredPosition(), glm::vec2(-777, 0));
}

TEST(LayoutTest, ControlledChildrenShareTheRoom) {
  Strip s(4);
  auto* row = s.strip->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 20;
  row->childControlWidth = true;
  row->childControlHeight = true;
  engine::Canvas::ForceUpdateCanvases();
  // (1000 − 3×20) / 4 = 235 each, full height.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.Size(i).x, 235.0f, 1e-3f);
    EXPECT_NEAR(s.Size(i).y, 200.0f, 1e-3f);
    EXPECT_NEAR(s.Min(i).x, static_cast<float>(i) * 255.0f, 1e-3f);
  }
  // A preferred width is honoured and the rest is spread by flexibility.
  auto* e = s.kids[0]->gameObject()->AddComponent<engine::LayoutElement>();
  e->preferredWidth = 300;
  e->flexibleWidth = 0;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Size(0).x, 300.0f, 1e-3f);
  // The others ask for nothing and share the rest: (1000 − 300 − 60) / 3 each.
  EXPECT_NEAR(s.Size(1).x, 640.0f / 3.0f, 1e-3f);
  // And shrink again with the group.
  engine::RectOf(s.strip)->SetSizeDelta({700, 200});
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Size(1).x, 340.0f / 3.0f, 1e-3f);
}

TEST(LayoutTest, ColumnStacksFromTheTop) {
  Strip s(3, {200, 1000});
  auto* col = s.strip->AddComponent<engine::VerticalLayoutGroup>();
  col->spacing = 10;
  col->padding.top = 30;
  col->childForceExpandHeight = false;
  col->childForceExpandWidth = false;
  col->childAlignment = engine::TextAnchor::UpperCenter;
  engine::Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.Min(i).x, 50.0f, 1e-3f);
    EXPECT_NEAR(s.Min(i).y, 1000.0f - 30.0f - 80.0f - static_cast<float>(i) * 90.0f, 1e-3f);
  }
}

TEST(LayoutTest, GridFillsRowsOfItsColumnCount) {
  Strip s(7, {700, 700});
  auto* grid = s.strip->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {150, 120};
  grid->spacing = {20, 30};
  grid->padding.left = 5;
  grid->padding.top = 5;
  engine::Canvas::ForceUpdateCanvases();
  // Flexible: as many 150-wide columns as fit in 695 with 20 between them: 4.
  for (int i = 0; i < 7; ++i) {
    const int col = i % 4, row = i / 4;
    EXPECT_NEAR(s.Min(i).x, 5.0f + static_cast<float>(col) * 170.0f, 1e-3f) << i;
    EXPECT_NEAR(s.Min(i).y, 700.0f - 5.0f - 120.0f - static_cast<float>(row) * 150.0f, 1e-3f) << i;
    EXPECT_EQ(s.Size(i), glm::vec2(150, 120));
  }
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Min(3).x, 5.0f, 1e-3f);  // the fourth cell opens the second row
  EXPECT_NEAR(s.Min(6).y, 700.0f - 5.0f - 120.0f - 2.0f * 150.0f, 1e-3f);
}

TEST(LayoutTest, NewChildrenAreLaidOutByTheNextFrame) {
  Strip s(2);
  auto* row = s.strip->AddComponent<engine::HorizontalLayoutGroup>();
  row->childForceExpandWidth = false;
  s.rig.tw.Frame();
  GameObject* added = engine::NewUiObject("Face2", s.strip->transform());
  RectOf(added)->SetSizeDelta({100, 80});
  s.rig.tw.Frame();
  EXPECT_NEAR(RectOf(added)->GetWorldCorners()[0].x, 200.0f, 1e-3f);
}

TEST(LayoutTest, GroupsArrangeOnlyWhileOnAndUnderACanvasOuterOnesFirst) {
  Strip s(2);
  // The inner column is made first, yet it must run after the row that sizes its rectangle.
  auto* column = s.kids[1]->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->childControlWidth = true;
  GameObject* inner = engine::NewUiObject("Inner", s.kids[1]);
  RectOf(inner)->SetSizeDelta({10, 10});
  auto* row = s.strip->AddComponent<engine::HorizontalLayoutGroup>();
  row->childControlWidth = true;
  row->childControlHeight = false;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Size(0).x, 500.0f, 1e-3f);
  EXPECT_NEAR(RectOf(inner)->size().x, 500.0f, 1e-3f) << "sized by the column in the same pass";

  // Switched off, the row leaves its children as they are; switched on again, it arranges them.
  row->SetEnabled(false);
  s.kids[0]->SetSizeDelta({100, 80});
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Size(0).x, 100.0f, 1e-3f);
  row->SetEnabled(true);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(s.Size(0).x, 500.0f, 1e-3f);

  // A group outside every canvas is not laid out until it is moved under one.
  GameObject* loose = engine::NewUiObject("Loose");
  RectOf(loose)->Place({0, 0}, {0, 0}, {300, 100});
  auto* looseRow = loose->AddComponent<engine::HorizontalLayoutGroup>();
  looseRow->childControlWidth = true;
  GameObject* looseKid = engine::NewUiObject("LooseKid", loose->transform());
  RectOf(looseKid)->SetSizeDelta({10, 10});
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(RectOf(looseKid)->size().x, 10.0f, 1e-3f);
  loose->transform()->SetParent(s.rig.root->transform(), false);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(RectOf(looseKid)->size().x, 300.0f, 1e-3f);
}

namespace {
// A screen placement that, once, adds layout groups and asks for a whole layout while the layout
// runs it: the inner layout's list of targets is longer than the outer one's.
class LaysOutAgain : public engine::ScreenLayoutController {
 public:
  int runs = 0;
  engine::Transform* under = nullptr;
  void ApplyScreenLayout() override {
    if (++runs != 1) return;
    for (int i = 0; i < 8; ++i)
      engine::NewUiObject("Extra", under)->AddComponent<engine::VerticalLayoutGroup>();
    engine::Canvas::ForceUpdateCanvases();
  }
};
}  // namespace

// The layout keeps its lists between frames; a layout asked for in the middle of one works on
// lists of its own and leaves the outer one whole: the row is placed, the disabled layout
// element counts as none.
TEST(LayoutTest, ALayoutAskedForDuringALayoutLeavesItWhole) {
  Strip s(3);
  auto* row = s.strip->AddComponent<engine::HorizontalLayoutGroup>();
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
  auto* wish = s.kids[0]->gameObject()->AddComponent<engine::LayoutElement>();
  wish->ignoreLayout = true;
  wish->SetEnabled(false);
  auto* again = engine::NewUiObject("Again", s.rig.root->transform())->AddComponent<LaysOutAgain>();
  again->under = s.rig.root->transform();
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(again->runs, 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.Min(i).x, static_cast<float>(i) * 100.0f, 1e-3f) << i;
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(again->runs, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.Min(i).x, static_cast<float>(i) * 100.0f, 1e-3f) << i;
}
