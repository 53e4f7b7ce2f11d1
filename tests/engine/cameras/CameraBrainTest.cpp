// Which virtual camera is live, how the brain blends between shots, and where it puts the camera.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cameras/CameraBrain.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

using engine::CameraBlendStyle;
using engine::CameraBrain;
using engine::GameObject;
using engine::VirtualCamera;

namespace {

// Each test starts with a main camera and a brain on the same object and no shots. The shots stand
// along the x axis, so the camera's x tells how far a blend has come.
class CameraBrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* go = tw.New("Camera");
    camera = engine::Camera::AddMain(go);
    brain = go->AddComponent<CameraBrain>();
    // A test frame lasts a sixtieth of a second, so a blend of one second takes 60 frames and 30
    // frames are half of it.
    brain->defaultBlendTime = 1.0f;
  }

  // A shot standing at x with the given priority, switched on now unless asked otherwise.
  VirtualCamera* Shot(const std::string& name, float x, int priority, bool active = true) {
    GameObject* go = tw.New(name);
    go->transform()->SetPosition({x, 0, 0});
    // Done before the component is added, so a shot that should start switched off is not active
    // for a moment and cannot count as the latest activated.
    if (!active) go->SetActive(false);
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  }

  float cameraX() const { return camera->transform()->position().x; }

  vorn_test::TestWorld tw;
  engine::Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, HighestPriorityIsLiveAndTheLatestActivatedBreaksTies) {
  const struct {
    const char* name;
    std::vector<int> priorities;  // activated in this order
    int live;
  } cases[] = {
      {"higher second", {10, 20}, 1}, {"higher first", {20, 10}, 0},
      {"equal", {10, 10}, 1},         {"equal and a lower one last", {10, 10, 5}, 1},
      {"three equal", {7, 7, 7}, 2},
  };
  // In the row 10, 10, 5 the last shot is the newest but loses on priority, and the tie between
  // the other two goes to the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VirtualCamera*> shots;
    for (size_t i = 0; i < c.priorities.size(); ++i)
      shots.push_back(
          Shot(std::string(c.name) + std::to_string(i), static_cast<float>(i), c.priorities[i]));
    tw.Frame();
    EXPECT_EQ(brain->liveCamera(), shots[static_cast<size_t>(c.live)]);
    // All cases share one world, so these shots are switched off to keep them out of the next
    // case.
    for (VirtualCamera* s : shots) s->gameObject()->SetActive(false);
  }
}

TEST_F(CameraBrainTest, SwitchingObjectsOnAndOffChangesTheLiveShot) {
  VirtualCamera* battle = Shot("battle", 0, 10);
  // The two inactive shots have the same priority as battle, so only the order of activation
  // decides in the steps that follow.
  VirtualCamera* win = Shot("win", 1, 10, false);
  VirtualCamera* lose = Shot("lose", 2, 10, false);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), battle);
  win->gameObject()->SetActive(true);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), win);
  lose->gameObject()->SetActive(true);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), lose);
  // Switching an older one off and on again makes it the latest.
  battle->gameObject()->SetActive(false);
  battle->gameObject()->SetActive(true);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), battle);
  battle->gameObject()->SetActive(false);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), lose);
  // Disabling the component takes a shot out just as switching off its object does. With battle
  // off as well, win is the only one left.
  lose->SetEnabled(false);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), win);
  // Priority is a plain field that the brain reads again on later frames, so a change needs no new
  // activation.
  win->priority = 1;
  lose->SetEnabled(true);
  tw.Frame();
  EXPECT_EQ(brain->liveCamera(), lose);
}

TEST_F(CameraBrainTest, FirstShotIsACutAndLaterOnesEaseInAndOut) {
  VirtualCamera* a = Shot("a", 0, 10);
  a->fieldOfView = 40.0f;
  tw.Frame();
  EXPECT_FALSE(brain->isBlending());
  EXPECT_FLOAT_EQ(cameraX(), 0.0f);
  VirtualCamera* b = Shot("b", 10, 20);
  b->fieldOfView = 80.0f;
  tw.Frame();  // the switch shows where the blend starts
  EXPECT_TRUE(brain->isBlending());
  EXPECT_FLOAT_EQ(cameraX(), 0.0f);
  const struct {
    int frames;  // after the switch
    // The weights follow the ease 3t^2 - 2t^3: 15 of 60 frames give t = 0.25 and 0.1875 - 0.03125
    // = 0.15625.
    float weight;
  } checks[] = {{15, 0.15625f}, {30, 0.5f}, {45, 0.84375f}};
  int done = 0;
  for (auto c : checks) {
    // The table counts frames from the switch, so only the difference from the previous row is
    // run.
    tw.Frames(c.frames - done);
    done = c.frames;
    SCOPED_TRACE(c.frames);
    EXPECT_NEAR(brain->blendWeight(), c.weight, 1e-4f);
    EXPECT_NEAR(cameraX(), 10.0f * c.weight, 1e-3f);
    // The field of view uses the same weight as the position: at 0.15625 it is 40 + 40 * 0.15625 =
    // 46.25.
    EXPECT_NEAR(camera->fieldOfView, 40.0f + 40.0f * c.weight, 1e-3f);
  }
  tw.Frames(60 - done);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_FLOAT_EQ(cameraX(), 10.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
}

// Reads the main camera at two places in the frame: late update, and just before drawing.
class CameraReader : public engine::Component {
 public:
  // Both readings start at -1, where no shot stands, so a callback that did not run cannot pass
  // for a reading of 0.
  float lateX = -1.0f;
  float beforeRenderX = -1.0f;
  void LateUpdate() override { lateX = engine::Camera::main()->transform()->position().x; }
  void OnBeforeRender() override {
    beforeRenderX = engine::Camera::main()->transform()->position().x;
  }
};

TEST_F(CameraBrainTest, BeforeRenderSeesTheCameraThisFrameIsDrawnWith) {
  Shot("a", 0, 10);
  auto* reader = tw.New("reader")->AddComponent<CameraReader>();
  tw.Frame();
  EXPECT_FLOAT_EQ(reader->beforeRenderX, 0.0f);
  // Without a blend the camera jumps from 0 to 7 within a single frame, so readings taken before
  // and after the brain's move clearly differ.
  brain->defaultBlendTime = 0.0f;
  Shot("b", 7, 20);
  tw.Frame();
  // Late update runs before the brain has moved to the new shot; the step before render after.
  EXPECT_FLOAT_EQ(reader->lateX, 0.0f);
  EXPECT_FLOAT_EQ(reader->beforeRenderX, 7.0f);
  EXPECT_FLOAT_EQ(cameraX(), 7.0f);
}

TEST_F(CameraBrainTest, BlendRunsInRealTimeWhileTheGameIsStopped) {
  Shot("a", 0, 10);
  tw.Frame();
  engine::Time::SetTimeScale(0.0f);
  Shot("b", 10, 20);
  // The frame of the switch shows the blend at weight 0. The 30 frames after it bring the blend to
  // half, x = 5, although the time scale is 0.
  tw.Frame();
  tw.Frames(30);
  EXPECT_NEAR(cameraX(), 5.0f, 1e-3f);
  // A brain on game time holds the blend while time stands still.
  brain->ignoreTimeScale = false;
  tw.Frames(10);
  EXPECT_NEAR(cameraX(), 5.0f, 1e-3f);
  // The time scale is set through a static call, not on the fixture, so it is put back to normal
  // at the end.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CameraBrainTest, ZeroBlendTimeOrCutStyleSwitchesAtOnce) {
  Shot("a", 0, 10);
  tw.Frame();
  VirtualCamera* b = Shot("b", 10, 20);
  // The shot's own blend time takes precedence over the brain's default of one second.
  b->blendInTime = 0.0f;
  tw.Frame();
  EXPECT_FLOAT_EQ(cameraX(), 10.0f);
  // The default time is still one second here, so the style alone makes this switch immediate.
  brain->defaultBlendStyle = CameraBlendStyle::Cut;
  Shot("c", 20, 30);
  tw.Frame();
  EXPECT_FLOAT_EQ(cameraX(), 20.0f);
  EXPECT_FALSE(brain->isBlending());
}

TEST_F(CameraBrainTest, ANewShotDuringABlendStartsFromThePictureShown) {
  Shot("a", 0, 10);
  tw.Frame();
  Shot("b", 10, 20);
  // One frame for the switch and 30 for the blend: half of the way from 0 to 10.
  tw.Frames(31);
  ASSERT_NEAR(cameraX(), 5.0f, 1e-3f);
  Shot("c", -10, 30);
  tw.Frame();
  EXPECT_NEAR(cameraX(), 5.0f, 1e-3f);
  tw.Frames(30);
  // The new blend starts at the 5 on screen, not at either older shot: 5 - 15 * 0.5 = -2.5.
  EXPECT_NEAR(cameraX(), 5.0f + (-10.0f - 5.0f) * 0.5f, 1e-3f);
}

TEST_F(CameraBrainTest, OutgoingShotKeepsMovingDuringTheBlendUntilSwitchedOff) {
  GameObject* runner = tw.New("runner");
  VirtualCamera* a = Shot("a", 0, 10);
  a->follow = runner->transform();
  // With no offset the shot's x is the runner's x, so moving the runner moves the outgoing end of
  // the blend.
  a->followOffset = glm::vec3(0.0f);
  tw.Frame();
  Shot("b", 10, 20);
  tw.Frame();
  runner->transform()->SetPosition({-20, 0, 0});
  tw.Frames(30);
  // The blend now runs from -20 to 10, so its halfway point is -5.
  EXPECT_NEAR(cameraX(), -20.0f + 30.0f * 0.5f, 1e-3f);
  // Switched off, it freezes where it was last seen.
  a->gameObject()->SetActive(false);
  runner->transform()->SetPosition({-100, 0, 0});
  tw.Frames(15);
  // Frozen at -20, the outgoing end gives -20 + 30 * 0.84375 = 5.3125 after 45 frames. Had it
  // still followed the runner to -100, the result would be about -7.19.
  EXPECT_NEAR(cameraX(), -20.0f + 30.0f * 0.84375f, 1e-3f);
}

TEST_F(CameraBrainTest, FollowAndLookAtPlaceTheShotAndTheCamera) {
  GameObject* fighter = tw.New("fighter");
  fighter->transform()->SetPosition({1, 2, 3});
  GameObject* point = tw.New("look point");
  point->transform()->SetPosition({1, 2, 13});
  VirtualCamera* v = Shot("v", 0, 10);
  v->follow = fighter->transform();
  v->followOffset = {0, 1, -5};
  v->lookAt = point->transform();
  v->fieldOfView = 35.0f;
  tw.Frame();
  // The target's position plus the offset along the world axes: (1, 2, 3) + (0, 1, -5).
  const glm::vec3 expected(1, 3, -2);
  EXPECT_NEAR(glm::distance(camera->transform()->position(), expected), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(v->transform()->position(), expected), 0.0f, 1e-4f);
  const glm::vec3 toPoint = glm::normalize(glm::vec3(1, 2, 13) - expected);
  // Both vectors have length 1, so a dot product of 1 means they point the same way.
  EXPECT_NEAR(glm::dot(camera->transform()->forward(), toPoint), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 35.0f);

  // An offset in the target's axes turns with it.
  v->offsetInTargetSpace = true;
  fighter->transform()->SetRotation(engine::QuatFromEuler({0, 90, 0}));
  tw.Frame();
  // The quarter turn about y takes +z to +x, so the offset (0, 1, -5) becomes (-5, 1, 0) and the
  // shot lands at (1 - 5, 2 + 1, 3).
  EXPECT_NEAR(glm::distance(camera->transform()->position(), glm::vec3(-4, 3, 3)), 0.0f, 1e-4f);
  // A destroyed target leaves the shot where it was.
  engine::Destroy(fighter);
  tw.Frame();
  tw.Frame();
  EXPECT_NEAR(glm::distance(camera->transform()->position(), glm::vec3(-4, 3, 3)), 0.0f, 1e-4f);
}

TEST_F(CameraBrainTest, AShotTakesFromItsOwnPlacementWhatNoTargetGivesIt) {
  // The shot stands at (2, 0, 0) turned a quarter about y; the target at (2, 0, 10).
  const glm::quat turned = engine::QuatFromEuler({0, 90, 0});
  // Following puts the shot at (2, 0, 10) + (0, 1, -5) = (2, 1, 5). The "both" row raises the look
  // point by 1 as well, which keeps the aim level at (0, 0, 1). In the last row the look point
  // falls on the shot itself, so there is no direction to turn to.
  const struct {
    const char* name;
    bool follow, lookAt;
    glm::vec3 lookAtOffset;
    glm::vec3 position;
    glm::vec3 forward;
  } cases[] = {
      {"neither", false, false, {}, {2, 0, 0}, {1, 0, 0}},
      {"follow only", true, false, {}, {2, 1, 5}, {1, 0, 0}},
      {"look only", false, true, {}, {2, 0, 0}, {0, 0, 1}},
      {"both", true, true, {0, 1, 0}, {2, 1, 5}, {0, 0, 1}},
      // Standing on the look point keeps the aim the shot had.
      {"on the look point", false, true, {0, 0, -10}, {2, 0, 0}, {1, 0, 0}},
  };
  GameObject* target = tw.New("target");
  target->transform()->SetPosition({2, 0, 10});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualCamera* v = Shot(c.name, 2, 10);
    v->transform()->SetRotation(turned);
    if (c.follow) {
      v->follow = target->transform();
      v->followOffset = {0, 1, -5};
    }
    if (c.lookAt) {
      v->lookAt = target->transform();
      v->lookAtOffset = c.lookAtOffset;
    }
    // Twice: the second pose starts from where the first one put the shot.
    for (int frame = 0; frame < 2; ++frame) {
      // The pose is computed directly, without a frame or the brain. It must both return the
      // placement and leave the shot's own transform there.
      const engine::CameraPose pose = v->ComputePose();
      EXPECT_NEAR(glm::distance(pose.position, c.position), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::dot(pose.rotation * glm::vec3(0, 0, 1), c.forward), 1.0f, 1e-5f);
      EXPECT_NEAR(glm::distance(v->transform()->position(), c.position), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::dot(v->transform()->forward(), c.forward), 1.0f, 1e-5f);
    }
    v->gameObject()->SetActive(false);
  }
}

TEST_F(CameraBrainTest, TheFieldOfViewReachesACameraThatReplacesTheFirst) {
  VirtualCamera* v = Shot("v", 0, 10);
  v->fieldOfView = 35.0f;
  tw.Frame();
  ASSERT_FLOAT_EQ(camera->fieldOfView, 35.0f);
  // The camera goes and another takes its place on the brain's object: the brain must not keep
  // writing to the one it found first.
  engine::Destroy(camera);
  engine::Camera* second = brain->gameObject()->AddComponent<engine::Camera>();
  // Differs from both values the shot uses, so a match below can only come from the brain writing
  // to this camera.
  second->fieldOfView = 60.0f;
  v->fieldOfView = 45.0f;
  tw.Frame();
  EXPECT_FLOAT_EQ(second->fieldOfView, 45.0f);
  tw.Frame();
  v->fieldOfView = 50.0f;
  tw.Frame();
  EXPECT_FLOAT_EQ(second->fieldOfView, 50.0f);
}

TEST_F(CameraBrainTest, WithoutActiveShotsTheCameraStaysPut) {
  camera->transform()->SetPosition({3, 4, 5});
  tw.Frames(3);
  EXPECT_EQ(brain->liveCamera(), nullptr);
  // Compared exactly: without a shot the brain must not touch the placement at all.
  EXPECT_EQ(camera->transform()->position(), glm::vec3(3, 4, 5));
  VirtualCamera* a = Shot("a", 0, 10);
  tw.Frame();
  a->gameObject()->SetActive(false);
  tw.Frames(3);
  EXPECT_EQ(brain->liveCamera(), nullptr);
  // The camera stays where the last shot left it and does not go back to (3, 4, 5).
  EXPECT_FLOAT_EQ(cameraX(), 0.0f);
}

}  // namespace
