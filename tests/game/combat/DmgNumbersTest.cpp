// Floating damage numbers: text and colour, a drift of one unit a second in a random direction
// of the picture plane, facing the camera, gone after their lifetime.
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include "engine/canvas/WorldText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/combat/WSUI_DmgNumbers.h"
#include "support/TestWorld.h"

namespace {

// Not opaque, so that the player's red is seen to be pure, opacity included.
const glm::vec4 kTemplate{1.0f, 0.95f, 0.6f, 0.8f};

struct Number {
  engine::GameObject* go = nullptr;
  game::WSUI_DmgNumbers* number = nullptr;
  engine::WorldText* text = nullptr;
};

Number MakeNumber(glm::vec3 at) {
  Number n;
  n.go = engine::NewGameObject("DmgNumber");
  n.go->transform()->SetPosition(at);
  n.text = n.go->AddComponent<engine::WorldText>();
  // The colour is in place before SetText is called, so a number shown with isPlayer false has to
  // keep it.
  n.text->color = kTemplate;
  n.number = n.go->AddComponent<game::WSUI_DmgNumbers>();
  n.number->MyText = n.text;
  return n;
}

class DmgNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* cam = tw.New("Camera");
    // Set back along z with its rotation untouched, the camera has x and y as its picture plane,
    // which is why the drift is expected to have no z part.
    cam->transform()->SetPosition(glm::vec3(0.0f, 1.0f, -5.0f));
    engine::Camera::AddMain(cam);
  }
  vorn_test::TestWorld tw;
};

TEST_F(DmgNumbersTest, ColourFollowsTheSide) {
  struct Case {
    bool isPlayer;
    glm::vec4 color;
  };
  for (const Case c : {Case{true, {1.0f, 0.0f, 0.0f, 1.0f}}, Case{false, kTemplate}}) {
    Number n = MakeNumber(glm::vec3(0.0f));
    n.number->SetText("12", c.isPlayer);
    EXPECT_EQ(n.text->text, "12");
    EXPECT_EQ(n.number->text(), "12");
    EXPECT_EQ(n.number->red(), c.isPlayer);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(n.text->color, c.color, 1e-6f)))
        << "player's damage " << c.isPlayer;
  }
}

TEST_F(DmgNumbersTest, DriftsOneUnitASecondInThePicturePlaneFacingTheCamera) {
  const glm::vec3 start(0.5f, 1.5f, 0.0f);
  Number n = MakeNumber(start);
  n.number->SetText("7", true);
  // SetText has already chosen the direction, so it can be read before a frame has run.
  const glm::vec3 move = n.number->Movement;
  EXPECT_NEAR(glm::length(move), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(move.z, 0.0f);

  // Thirty frames make half a second, so the number should have gone half of its unit-long
  // Movement.
  tw.Frames(30);
  const glm::vec3 travelled = n.go->transform()->position() - start;
  EXPECT_NEAR(glm::length(travelled - move * 0.5f), 0.0f, 1e-3f) << "half a second's drift";
  const glm::vec3 fromCamera =
      glm::normalize(n.go->transform()->position() - glm::vec3(0.0f, 1.0f, -5.0f));
  // A dot product above 0.9999 allows less than one degree between the two directions.
  EXPECT_GT(glm::dot(n.go->transform()->forward(), fromCamera), 0.9999f)
      << "forward points from the camera to the number";

  // Directions spread over the whole circle.
  std::set<int> quadrants;
  for (int i = 0; i < 40; ++i) {
    Number other = MakeNumber(start);
    other.number->SetText("1", false);
    const glm::vec3 m = other.number->Movement;
    // The signs of x and y give a quadrant from 0 to 3. With an even spread, 40 draws miss one of
    // the four about once in 25,000 runs, so a failure by chance is hardly to be expected.
    quadrants.insert((m.x >= 0 ? 1 : 0) + (m.y >= 0 ? 2 : 0));
    engine::DestroyImmediate(other.go);
  }
  EXPECT_EQ(quadrants.size(), 4u);
}

// Headless too, where nothing is drawn and the number does not drift.
TEST_F(DmgNumbersTest, LivesOneSecondOfScaledTime) {
  struct Case {
    float timeScale;
    double realSeconds;
    bool headless;
  };
  const bool wasHeadless = engine::Application::isHeadless();
  for (const Case c : {Case{1.0f, 1.0, false}, Case{0.5f, 2.0, false}, Case{1.0f, 1.0, true},
                       Case{0.5f, 2.0, true}}) {
    engine::Application::SetHeadless(c.headless);
    engine::Time::SetTimeScale(c.timeScale);
    // A Ref turns false once its object is destroyed, while the raw pointer from MakeNumber would
    // be left dangling.
    engine::Ref<engine::GameObject> go = MakeNumber(glm::vec3(0.0f)).go;
    go->GetComponent<game::WSUI_DmgNumbers>()->SetText("3", false);
    // Real seconds times the scale give the time lived: at scale 0.5, 1.9 real seconds are 0.95
    // scaled, and the 0.2 that follow bring it to 1.05, just past the one second.
    tw.Seconds(c.realSeconds * 0.95);
    EXPECT_TRUE(go) << "still there at 95 % of its life, scale " << c.timeScale << ", headless "
                    << c.headless;
    tw.Seconds(c.realSeconds * 0.1);
    EXPECT_FALSE(go) << "gone after its life, scale " << c.timeScale << ", headless " << c.headless;
  }
  // Both settings are static and would otherwise carry over into later tests.
  engine::Time::SetTimeScale(1.0f);
  engine::Application::SetHeadless(wasHeadless);
}

}  // namespace
