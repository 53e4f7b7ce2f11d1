// The limb handles on their own: drag arithmetic against the limits (a step that would leave the
// range is dropped, not clamped), inverted drags, the same-frame move, tracking between drags,
// the touch look, and a handle whose target is gone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/Time.h"
#include "game/control/HandleRig.h"

namespace {

using game::UI_Vorn_Manipulator;
using vorn_test::HandleRig;
using vorn_test::TestWorld;

// Remembers where the target stood when its Update ran in each frame.
class TargetProbe : public engine::Component {
 public:
  std::vector<glm::vec3> seen;
  void Update() override { seen.push_back(transform()->position()); }
};

class ManipulatorTest : public ::testing::Test {
 protected:
  ManipulatorTest() : rig(tw) {
    target = tw.New("Target");
    target->transform()->SetPosition(glm::vec3(0.3f, 0.2f, 0.0f));
  }
  glm::vec3 Moved() const { return target->transform()->position() - glm::vec3(0.3f, 0.2f, 0.0f); }
  glm::vec2 Projected(glm::vec3 world) const {
    return glm::vec2(rig.camera->WorldToScreenPoint(world));
  }

  TestWorld tw;
  HandleRig rig;
  engine::GameObject* target = nullptr;
};

struct DragStep {
  glm::vec2 pixels;
  glm::vec2 moved;  // the target's offset from its start after this event
};
struct DragCase {
  const char* name;
  bool inverted;
  std::vector<DragStep> steps;
};

TEST_F(ManipulatorTest, DragStepsMoveTheTargetAndLeavingTheRangeDropsTheStepWhole) {
  // 90 px is 4 × 90 / 1080 × 1.5 = 0.5 world units on either axis; the limits are 0.6.
  const std::vector<DragCase> cases = {
      {"right, then a step past the limit is dropped, then a small one fits",
       false,
       {{{90, 0}, {0.5f, 0}}, {{90, 0}, {0.5f, 0}}, {{9, 0}, {0.55f, 0}}}},
      {"inverted turns horizontal drags round, never vertical ones",
       true,
       {{{90, 0}, {-0.5f, 0}}, {{0, 90}, {-0.5f, 0.5f}}, {{0, -90}, {-0.5f, 0}}}},
      {"a diagonal whose horizontal part leaves the range keeps its vertical part",
       false,
       {{{90, 0}, {0.5f, 0}}, {{90, 54}, {0.5f, 0.3f}}}},
      {"vertical range, downwards",
       false,
       {{{0, -90}, {0, -0.5f}}, {{0, -90}, {0, -0.5f}}, {{0, -9}, {0, -0.55f}}}},
      {"after a dropped step the way back is open",
       false,
       {{{90, 0}, {0.5f, 0}}, {{90, 0}, {0.5f, 0}}, {{-180, 0}, {-0.5f, 0}}}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    target->transform()->SetPosition(glm::vec3(0.3f, 0.2f, 0.0f));
    UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
    handle->inverted = c.inverted;
    tw.Frame();
    ASSERT_NEAR(handle->w_width, HandleRig::kVisibleWidth, 1e-4f);
    ASSERT_NEAR(handle->w_height, HandleRig::kVisibleWidth * 1920.0f / 1080.0f, 1e-4f);
    rig.Grab(handle);
    EXPECT_FALSE(handle->follow);
    EXPECT_NEAR(glm::length(Moved()), 0.0f, 1e-6f) << "the drag threshold moves nothing";
    for (const DragStep& s : c.steps) {
      rig.Move(s.pixels);
      EXPECT_NEAR(Moved().x, s.moved.x, 1e-4f);
      EXPECT_NEAR(Moved().y, s.moved.y, 1e-4f);
      EXPECT_EQ(Moved().z, 0.0f);
    }
    rig.Release();
    EXPECT_TRUE(handle->follow);
    engine::DestroyImmediate(handle->gameObject());
  }
}

TEST_F(ManipulatorTest, TheTargetMovesInTheFrameThePointerMoves) {
  UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
  auto* probe = target->AddComponent<TargetProbe>();
  tw.Frame();
  rig.Grab(handle);
  probe->seen.clear();
  rig.Move({90, 0});
  // Pointer events come before the frame's updates: by then the target has its new place, and
  // the next physics step reads it.
  ASSERT_EQ(probe->seen.size(), 1u);
  EXPECT_NEAR(probe->seen[0].x - 0.3f, 0.5f, 1e-4f);
  // And the handle went along with what it follows.
  EXPECT_NEAR(glm::distance(HandleRig::ScreenOf(handle->transform()),
                            Projected(target->transform()->position())),
              0.0f, 0.01f);
}

TEST_F(ManipulatorTest, TracksItsTargetBetweenDragsButOnlyMovesWithDragEventsWhileHeld) {
  UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
  handle->offset = glm::vec3(0.0f, 0.25f, 0.0f);
  tw.Frame();
  // Without a director the handle sits on the target it moves.
  EXPECT_EQ(handle->boneGO.get(), target);
  const glm::vec3 start = target->transform()->position();
  EXPECT_EQ(handle->StartPosTargetGO, start);
  EXPECT_NEAR(
      glm::distance(HandleRig::ScreenOf(handle->transform()), Projected(start + handle->offset)),
      0.0f, 0.01f);

  target->transform()->SetPosition(start + glm::vec3(-0.4f, 0.1f, 0.0f));
  tw.Frame();
  const glm::vec2 tracked = Projected(target->transform()->position() + handle->offset);
  EXPECT_NEAR(glm::distance(HandleRig::ScreenOf(handle->transform()), tracked), 0.0f, 0.01f);

  rig.Grab(handle);
  const glm::vec2 held = HandleRig::ScreenOf(handle->transform());
  target->transform()->SetPosition(start);  // something else moves it while held
  tw.Frame();
  EXPECT_EQ(HandleRig::ScreenOf(handle->transform()), held) << "no tracking while dragging";

  rig.Release();
  EXPECT_TRUE(handle->follow);
  EXPECT_NEAR(
      glm::distance(HandleRig::ScreenOf(handle->transform()), Projected(start + handle->offset)),
      0.0f, 0.01f)
      << "back to tracking in the frame of the release";
}

TEST_F(ManipulatorTest, TouchShowsTheFullCircleAndLettingGoTheEmptyOne) {
  UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
  engine::Image* image = handle->mainImage.get();
  EXPECT_EQ(image->sprite, handle->emptyCircle) << "from creation";
  EXPECT_FLOAT_EQ(handle->old_alpha, 0.7f);
  tw.Frame();
  const glm::vec2 at = HandleRig::ScreenOf(handle->transform());

  tw.PointerDown(at);
  tw.Frame();
  EXPECT_EQ(image->sprite, handle->fullCircle);
  EXPECT_FLOAT_EQ(image->color.a, handle->alphaFullCircle);
  tw.PointerUp(at);
  tw.Frame();
  EXPECT_EQ(image->sprite, handle->emptyCircle);
  EXPECT_FLOAT_EQ(image->color.a, 0.7f);
  // A tap changes only the look.
  EXPECT_TRUE(handle->follow);
  EXPECT_EQ(Moved(), glm::vec3(0.0f));
}

TEST_F(ManipulatorTest, HiddenWhileHeldItLetsGoAndFollowsItsTargetWhenShownAgain) {
  UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
  tw.Frame();
  rig.Grab(handle);
  ASSERT_FALSE(handle->follow);
  ASSERT_EQ(handle->mainImage->sprite, handle->fullCircle);
  // Hidden in the middle of the drag: neither the release nor the drag's end reaches it.
  handle->gameObject()->SetActive(false);
  rig.Release();
  const glm::vec3 moved = target->transform()->position() + glm::vec3(0.3f, -0.2f, 0.0f);
  target->transform()->SetPosition(moved);
  handle->gameObject()->SetActive(true);
  tw.Frame();
  EXPECT_TRUE(handle->follow);
  EXPECT_EQ(handle->mainImage->sprite, handle->emptyCircle);
  EXPECT_FLOAT_EQ(handle->mainImage->color.a, 0.7f);
  EXPECT_NEAR(glm::distance(HandleRig::ScreenOf(handle->transform()), Projected(moved)), 0.0f,
              0.01f);
}

TEST_F(ManipulatorTest, AHandleWhoseTargetIsGoneRemovesItselfAndNothingBreaks) {
  UI_Vorn_Manipulator* handle = rig.MakeHandle(target);
  engine::GameObject* go = handle->gameObject();
  tw.Frame();
  rig.Grab(handle);
  engine::Destroy(target);
  tw.Frame();
  rig.Move({40, 40});  // a drag event on a handle with no target
  tw.Frame();
  EXPECT_EQ(go->GetComponent<UI_Vorn_Manipulator>(), nullptr);
  EXPECT_NE(go->GetComponent<engine::Image>(), nullptr) << "only the handle component goes";
  rig.Release();
}

}  // namespace
