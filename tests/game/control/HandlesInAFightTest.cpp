// Handles in a fight: they move under the director's widget container, sit on the limb the
// director names (or on the target), hide when asked, hand themselves to the joystick, and go
// when the director removes a fighter's handles. The joystick and the record helper too.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Log.h"
#include "game/FightFixture.h"
#include "game/control/HandleRig.h"
#include "game/control/UI_Vorn_Joystick.h"
#include "game/control/Vorn_RecordHelper.h"

namespace {

using game::UI_Vorn_Joystick;
using game::UI_Vorn_Manipulator;
using vorn_test::FightFixture;
using vorn_test::HandleRig;

class HandlesInAFightTest : public FightFixture {
 protected:
  HandlesInAFightTest() : rig(tw) {}

  // The fight, a widget container that is also the joystick's drag area, and a handle hung on
  // the player's head target the way a template carries it.
  void MakeFightWithHandle() {
    MakeFight();
    engine::BuildScope scope;
    container = engine::NewUiObject("WidgetsContainer", rig.canvasRoot->transform());
    engine::RectOf(container)->Stretch();
    container->AddComponent<engine::Image>()->color = glm::vec4(0.0f);
    joystick = container->AddComponent<UI_Vorn_Joystick>();
    director->WidgetsContainer = container;
    director->joystick = joystick;
    director->FollowToBone = true;
    headTarget = player->head.Target.get();
    handle = rig.MakeHandle(nullptr, headTarget->transform());
  }
  glm::vec2 Projected(glm::vec3 world) const {
    return glm::vec2(rig.camera->WorldToScreenPoint(world));
  }
  glm::vec2 At(const UI_Vorn_Manipulator* h) const { return HandleRig::ScreenOf(h->transform()); }

  HandleRig rig;
  engine::GameObject* container = nullptr;
  UI_Vorn_Joystick* joystick = nullptr;
  engine::GameObject* headTarget = nullptr;
  UI_Vorn_Manipulator* handle = nullptr;
};

TEST_F(HandlesInAFightTest, MovesUnderTheContainerRegistersAndSitsOnTheLimb) {
  MakeFightWithHandle();
  EXPECT_EQ(handle->targetGO.get(), headTarget) << "the parent it was built under";
  tw.Frame();
  EXPECT_EQ(handle->transform()->parent(), container->transform());
  EXPECT_EQ(handle->transform()->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(handle->transform()->localScale(), glm::vec3(1.0f));
  ASSERT_EQ(director->widgets.size(), 1u);
  EXPECT_EQ(director->widgets[0].get(), handle);
  EXPECT_EQ(handle->boneGO.get(), player->head.Bone.get());
  EXPECT_NEAR(glm::distance(At(handle), Projected(player->head.Bone->transform()->position())),
              0.0f, 0.01f);
  // The head target stands half a unit above the head: the handle is on the head, not there.
  EXPECT_GT(glm::distance(At(handle), Projected(headTarget->transform()->position())), 50.0f);

  // It keeps sitting on the limb as the limb moves.
  for (int i = 0; i < 10; ++i) {
    player->head.Bone->transform()->SetPosition(
        glm::vec3(1.0f + 0.05f * static_cast<float>(i), 0.1f * static_cast<float>(i), 0.0f));
    tw.Frame();
    ASSERT_NEAR(glm::distance(At(handle), Projected(player->head.Bone->transform()->position())),
                0.0f, 0.01f);
  }
}

TEST_F(HandlesInAFightTest, WithoutFollowToBoneOrForAStrangeTargetItSitsOnTheTarget) {
  MakeFightWithHandle();
  director->FollowToBone = false;
  engine::GameObject* stray = tw.New("NotALimbTarget");
  stray->transform()->SetPosition(glm::vec3(-1.0f, 0.5f, 0.0f));
  UI_Vorn_Manipulator* strayHandle = rig.MakeHandle(stray);
  tw.Frame();
  EXPECT_EQ(handle->boneGO.get(), headTarget);
  EXPECT_NEAR(glm::distance(At(handle), Projected(headTarget->transform()->position())), 0.0f,
              0.01f);
  EXPECT_EQ(strayHandle->boneGO.get(), stray);
}

TEST_F(HandlesInAFightTest, LetGoTheHandleTracksTheLimbAgainAndTheTargetGlidesBack) {
  MakeFightWithHandle();
  handle->MaxWidth = 2.0f;
  tw.Frame();
  const glm::vec3 rest = player->head.startTargetPosition;
  ASSERT_EQ(headTarget->transform()->position(), rest);
  rig.Grab(handle);
  rig.Move({189.0f, 0.0f});  // 4 × 189 / 1080 × 1.5 = 1.05 to the right
  ASSERT_NEAR(glm::distance(headTarget->transform()->position(), rest), 1.05f, 1e-4f);

  // Released at the end of a one-step frame: the first 0.2 at once, then 0.2 after every
  // physics step until within 0.1, and there it stays.
  tw.PointerUp(rig.pointer);
  tw.Step();
  EXPECT_TRUE(handle->follow);
  std::vector<float> gaps = {glm::distance(headTarget->transform()->position(), rest)};
  for (int i = 0; i < 7; ++i) {
    tw.Step();
    gaps.push_back(glm::distance(headTarget->transform()->position(), rest));
    // Tracking the head again, every frame.
    ASSERT_NEAR(glm::distance(At(handle), Projected(player->head.Bone->transform()->position())),
                0.0f, 0.01f);
  }
  const std::vector<float> expected = {0.85f, 0.65f, 0.45f, 0.25f, 0.05f, 0.05f, 0.05f, 0.05f};
  ASSERT_EQ(gaps.size(), expected.size());
  for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 1e-4f) << i;
  // Straight back along the way it came.
  EXPECT_NEAR(headTarget->transform()->position().y, rest.y, 1e-5f);
}

TEST_F(HandlesInAFightTest, HiddenHandlesShowThemselvesOnlyWhileTouched) {
  MakeFightWithHandle();
  director->HideManipulators = true;
  tw.Frame();
  engine::Image* image = handle->mainImage.get();
  EXPECT_EQ(image->color.a, 0.0f);
  const glm::vec2 at = At(handle);
  tw.PointerDown(at);
  tw.Frame();
  EXPECT_FLOAT_EQ(image->color.a, handle->alphaFullCircle)
      << "an invisible handle still takes a touch";
  tw.PointerUp(at);
  tw.Frame();
  EXPECT_FLOAT_EQ(image->color.a, 0.7f) << "the opacity it had when created";
}

TEST_F(HandlesInAFightTest, AHiddenHandleStaysHiddenWhenItsContainerIsShownLater) {
  // As in the levels: the container is off until the fight begins, and the handle moves under
  // it at its first frame.
  MakeFightWithHandle();
  director->HideManipulators = true;
  container->SetActive(false);
  tw.Frame();
  ASSERT_EQ(handle->transform()->parent(), container->transform());
  container->SetActive(true);
  tw.Frame();
  EXPECT_EQ(handle->mainImage->color.a, 0.0f) << "invisible until first touched";
  // The finishing blow hides the handles and brings them back.
  container->SetActive(false);
  tw.Frame();
  container->SetActive(true);
  tw.Frame();
  EXPECT_EQ(handle->mainImage->color.a, 0.0f) << "still, untouched";
}

TEST_F(HandlesInAFightTest, HiddenDuringADragItHandsItsTargetBack) {
  MakeFightWithHandle();
  tw.Frame();
  const glm::vec3 rest = headTarget->transform()->position();
  rig.Grab(handle);
  rig.Move({60.0f, 0.0f});
  ASSERT_GT(glm::distance(headTarget->transform()->position(), rest), 0.1f);
  container->SetActive(false);
  tw.PointerUp(rig.pointer);
  tw.Seconds(0.5);
  EXPECT_TRUE(handle->follow);
  EXPECT_LE(glm::distance(headTarget->transform()->position(), rest), 0.1f)
      << "back at its rest, as after a drag's end";
}

TEST_F(HandlesInAFightTest, TheJoystickCarriesTheLastGrabbedTargetUnderThePointer) {
  MakeFightWithHandle();
  tw.Frame();
  EXPECT_EQ(joystick->currentManipulator.get(), nullptr);
  rig.Grab(handle);
  EXPECT_EQ(joystick->currentManipulator.get(), handle);
  rig.Release();

  // A drag on empty space of the container goes to the joystick.
  const float z = headTarget->transform()->position().z;
  rig.pointer = {200.0f, 300.0f};
  tw.PointerDown(rig.pointer);
  tw.Frame();
  tw.log().Clear();
  for (glm::vec2 step : {glm::vec2(20, 0), glm::vec2(60, 80), glm::vec2(-30, 45)}) {
    rig.Move(step);
    EXPECT_NEAR(glm::distance(Projected(headTarget->transform()->position()), rig.pointer), 0.0f,
                0.05f);
    EXPECT_EQ(headTarget->transform()->position().z, z);
  }
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "DRAG"), 3);
  rig.Release();
}

TEST_F(HandlesInAFightTest, TheDirectorRemovesTheHandlesOfTheLimbsItIsGiven) {
  MakeFightWithHandle();
  engine::GameObject* stray = tw.New("OtherTarget");
  UI_Vorn_Manipulator* other = rig.MakeHandle(stray);
  tw.Frame();
  engine::Ref<engine::GameObject> headHandle = handle->gameObject();
  engine::Ref<engine::GameObject> otherHandle = other->gameObject();
  director->DestroyManipulators(player->bones);
  tw.Frame();
  EXPECT_FALSE(headHandle);
  EXPECT_TRUE(otherHandle);
}

TEST_F(HandlesInAFightTest, TheRecordHelperGluesEachTargetToItsLimbEveryFrame) {
  MakeFightWithHandle();
  auto* helper = tw.New("RecordHelper")->AddComponent<game::Vorn_RecordHelper>();
  helper->manipulators = {handle};
  tw.Frame();
  tw.Frame();
  const std::string line = "TARGET : " + headTarget->name() + "  :  " + player->head.Bone->name();
  EXPECT_GE(tw.log().Count(engine::LogLevel::Info, line), 2);
  player->head.Bone->transform()->SetPosition(glm::vec3(0.4f, 1.2f, 0.3f));
  player->head.Bone->transform()->SetRotation(glm::quat(glm::vec3(0.0f, 0.5f, 0.0f)));
  tw.Frame();
  EXPECT_NEAR(glm::distance(headTarget->transform()->position(),
                            player->head.Bone->transform()->position()),
              0.0f, 1e-5f);
  EXPECT_NEAR(
      glm::dot(headTarget->transform()->rotation(), player->head.Bone->transform()->rotation()),
      1.0f, 1e-5f);
}

}  // namespace
