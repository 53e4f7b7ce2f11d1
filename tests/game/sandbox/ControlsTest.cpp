// The free-play controls: picking a knob, dragging across the plane within its limit, the
// recorder told once when the finger lifts, a drag dropped while the control is off, a
// knocked-out doll's knobs put away, and the follow camera's speeds.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/sandbox/CameraFollow.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/TestRecordingUI.h"
#include "game/sandbox/knobFollowObject.h"
#include "support/TestWorld.h"

namespace {

using game::ObjectManipulation;

constexpr int kPlaneLayer = 21;

const engine::Prefab* TestKnob() {
  return engine::RegisterPrefab("test.SandboxKnob", [](engine::Transform* parent) {
    engine::GameObject* knob = engine::NewUiObject("Knob", parent);
    engine::RectTransform* rect = engine::RectOf(knob);
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect->SetSizeDelta(glm::vec2(100.0f));
    knob->AddComponent<game::knobFollowObject>();
    return knob;
  });
}

class ObjectManipulationTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Screen::SetResolution(540, 960);
    engine::BuildScope scope;
    engine::GameObject* cam = tw.New("Camera");
    cam->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    camera = engine::Camera::AddMain(cam);
    engine::GameObject* plane = tw.New("Plane");
    plane->SetLayer(kPlaneLayer);
    plane->AddComponent<engine::BoxCollider>()->SetSize({100.0f, 100.0f, 0.02f});
    canvas = engine::NewUiObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    manip = tw.New("Manip")->AddComponent<ObjectManipulation>();
    manip->KnobPrefab = TestKnob();
    manip->Canvas = engine::RectOf(canvas);
    manip->RaycastPlaneLayer = 1 << kPlaneLayer;
    for (glm::vec3 at : {glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)}) {
      engine::GameObject* o = tw.New("Object");
      o->transform()->SetPosition(at);
      game::ManipulativeObject m;
      m.Object = o;
      manip->Manipulatable.push_back(m);
    }
    recorder = tw.New("Recorder")->AddComponent<game::TestRecordingUI>();
    recorder->SetEnabled(false);
    manip->DemoRecorder = recorder;
  }
  glm::vec2 ScreenOf(int i) const {
    return glm::vec2(camera->WorldToScreenPoint(Object(i)->position()));
  }
  engine::Transform* Object(int i) const {
    return manip->Manipulatable[static_cast<size_t>(i)].Object->transform();
  }

  // Puts the second object on a doll of its own.
  void DollControllerHolder() {
    engine::BuildScope scope;
    engine::GameObject* root = tw.New("Doll");
    doll = root->AddComponent<game::DollController>();
    Object(1)->SetParent(root->transform());
  }

  vorn_test::TestWorld tw;
  game::DollController* doll = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* canvas = nullptr;
  ObjectManipulation* manip = nullptr;
  game::TestRecordingUI* recorder = nullptr;
};

TEST_F(ObjectManipulationTest, PicksTheNearestKnobWithinTwiceItsWidthAndTheEarlierOnATie) {
  tw.Frames(2);
  ASSERT_EQ(manip->Knobs.size(), 2u);
  const glm::vec2 a = manip->Knobs[0]->anchoredPosition();
  const glm::vec2 b = manip->Knobs[1]->anchoredPosition();
  const float width = manip->Knobs[0]->size().x;
  EXPECT_EQ(manip->PickKnob(a + glm::vec2(5.0f, 0.0f)), 0);
  EXPECT_EQ(manip->PickKnob(b + glm::vec2(0.0f, 10.0f)), 1);
  EXPECT_EQ(manip->PickKnob((a + b) * 0.5f), 0) << "a tie keeps the earlier knob";
  EXPECT_EQ(manip->PickKnob(a + glm::vec2(0.0f, 2.0f * width + 1.0f)), -1);
  EXPECT_EQ(manip->PickKnob(a + glm::vec2(0.0f, 2.0f * width - 1.0f)), 0);

  // A press far from both grabs nothing and moves nothing.
  const glm::vec3 before0 = Object(0)->position(), before1 = Object(1)->position();
  const glm::vec2 far(5.0f, 5.0f);
  tw.PointerDown(far);
  tw.Steps(2);
  tw.PointerMove(far + glm::vec2(200.0f, 300.0f));
  tw.Steps(3);
  EXPECT_EQ(manip->currentmanipulation, -1);
  EXPECT_EQ(Object(0)->position(), before0);
  EXPECT_EQ(Object(1)->position(), before1);
}

TEST_F(ObjectManipulationTest, ADragMovesByThePointersWayAndStaysWithinItsLimit) {
  game::ManipulativeObject& m = manip->Manipulatable[1];
  engine::GameObject* anchor = tw.New("Anchor");
  anchor->transform()->SetPosition({1.0f, 0.0f, 0.0f});
  m.useDistanceConstraint = true;
  m.DistanceObject = anchor;
  m.DistanceLimit = 0.5f;
  tw.Frames(2);
  const glm::vec2 start = ScreenOf(1);
  tw.PointerDown(start);
  tw.Steps(2);
  EXPECT_EQ(manip->currentmanipulation, 1);
  EXPECT_TRUE(manip->touching);
  for (int i = 1; i <= 20; ++i) {
    tw.PointerMove(start + glm::vec2(6.0f * static_cast<float>(i), 0.0f));
    tw.Step();
    EXPECT_LE(glm::distance(Object(1)->position(), anchor->transform()->position()), 0.5f + 1e-4f);
  }
  EXPECT_NEAR(Object(1)->position().x, 1.5f, 1e-3f);
  EXPECT_NEAR(Object(1)->position().z, 0.0f, 1e-4f);
}

TEST_F(ObjectManipulationTest, LiftingTheFingerAfterADragEndsTheRecordingOnce) {
  tw.Frames(2);
  recorder->state = 1;  // recording, its steps held off
  const glm::vec2 start = ScreenOf(0);
  tw.PointerDown(start);
  tw.Steps(2);
  tw.PointerMove(start + glm::vec2(0.0f, 40.0f));
  tw.Step();
  tw.PointerUp(start + glm::vec2(0.0f, 40.0f));
  tw.Step();
  EXPECT_EQ(recorder->_tmr, recorder->RecTime);
  EXPECT_FALSE(manip->touching);
  // A press and lift that grabbed nothing tells it nothing.
  recorder->_tmr = 0.0f;
  tw.PointerDown({5.0f, 5.0f});
  tw.Steps(2);
  tw.PointerUp({5.0f, 5.0f});
  tw.Steps(2);
  EXPECT_EQ(recorder->_tmr, 0.0f);
}

// The recorder switches the control off when its budget runs out, often with the finger still
// on a knob, and on again for the next recording. Whatever the finger did meanwhile, the next
// recording must neither end at once (the lift seen late) nor jerk the object by the way the
// pointer went while the control was off.
TEST_F(ObjectManipulationTest, ADragHeldWhileTheControlIsOffIsDroppedNotCarriedOver) {
  struct Case {
    const char* name;
    bool liftWhileOff;
  };
  const Case cases[] = {{"lifted while off", true}, {"still held", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    manip->SetEnabled(true);
    tw.Frames(2);
    recorder->state = 1;  // recording, its steps held off
    recorder->_tmr = 0.0f;
    const glm::vec2 start = ScreenOf(0);
    tw.PointerDown(start);
    tw.Steps(2);
    tw.PointerMove(start + glm::vec2(0.0f, 20.0f));
    tw.Step();
    ASSERT_TRUE(manip->touching);

    manip->SetEnabled(false);
    const glm::vec2 away = start + glm::vec2(0.0f, 220.0f);
    tw.PointerMove(away);
    tw.Step();
    if (k.liftWhileOff) tw.PointerUp(away);
    tw.Step();
    const glm::vec3 before = Object(0)->position();
    manip->SetEnabled(true);
    tw.Steps(3);
    EXPECT_EQ(recorder->_tmr, 0.0f) << "the new recording was told to end";
    EXPECT_LT(glm::distance(Object(0)->position(), before), 1e-4f)
        << "the object jumped by the way the pointer went while the control was off";
    if (!k.liftWhileOff) tw.PointerUp(away);
    tw.Steps(2);
  }
}

// Dragging a knocked-out doll's targets moves nothing: its knobs go, and a press where one was
// grabs nothing; the other doll's knobs stay in play.
TEST_F(ObjectManipulationTest, AKnockedOutDollsKnobsAreHiddenAndCannotBeGrabbed) {
  DollControllerHolder();
  tw.Frames(2);
  ASSERT_EQ(manip->Knobs.size(), 2u);
  EXPECT_TRUE(manip->Knobs[1]->gameObject()->activeSelf());
  doll->SetEnabled(false);  // knocked out
  tw.Step();
  EXPECT_FALSE(manip->Knobs[1]->gameObject()->activeSelf());
  EXPECT_TRUE(manip->Knobs[0]->gameObject()->activeSelf());

  const glm::vec3 before = Object(1)->position();
  const glm::vec2 start = ScreenOf(1);
  tw.PointerDown(start);
  tw.Steps(2);
  tw.PointerMove(start + glm::vec2(0.0f, 40.0f));
  tw.Steps(2);
  EXPECT_EQ(manip->currentmanipulation, -1);
  EXPECT_EQ(Object(1)->position(), before);
  tw.PointerUp(start + glm::vec2(0.0f, 40.0f));
  tw.Step();
  // Off and on again (between recordings), it stays away.
  manip->SetEnabled(false);
  manip->SetEnabled(true);
  EXPECT_FALSE(manip->Knobs[1]->gameObject()->activeSelf());
  EXPECT_TRUE(manip->Knobs[0]->gameObject()->activeSelf());
  EXPECT_EQ(manip->PickKnob(manip->Knobs[0]->anchoredPosition()), 0);
}

TEST(CameraFollowTest, WithoutSpringsItMovesAndTurnsAtItsBaseSpeeds) {
  vorn_test::TestWorld tw;
  game::CameraFollow* follow = nullptr;
  engine::GameObject *rig = nullptr, *first = nullptr, *second = nullptr;
  {
    engine::BuildScope scope;
    rig = tw.New("Rig");
    tw.New("Camera", rig->transform())->AddComponent<engine::Camera>()->fieldOfView = 40.0f;
    first = tw.New("First");
    second = tw.New("Second");
    second->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    second->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    follow = rig->AddComponent<game::CameraFollow>();
    follow->CameraObject = rig;
    follow->FollowPoint = first;
    follow->maxLinearSpeed = 2.0f;
    follow->maxAngularSpeed = 30.0f;
  }
  tw.Frame();
  EXPECT_NEAR(follow->currentDistance(), 0.0f, 1e-5f);
  ASSERT_TRUE(follow->Cam);
  follow->FollowPoint = second;
  tw.Seconds(1.0);
  EXPECT_NEAR(rig->transform()->position().x, 2.0f, 0.05f);
  const float turned = glm::degrees(std::acos(
      glm::clamp(glm::dot(rig->transform()->forward(), glm::vec3(0, 0, 1)), -1.0f, 1.0f)));
  EXPECT_NEAR(turned, 30.0f, 1.0f);

  follow->KickFOV(60.0f, 0.5f);
  tw.Seconds(0.25);
  EXPECT_NEAR(follow->Cam->fieldOfView, 50.0f, 1.5f);
  tw.Seconds(0.5);
  EXPECT_FLOAT_EQ(follow->Cam->fieldOfView, 60.0f);
  EXPECT_FALSE(follow->_kickfov);
}

}  // namespace
