// The first-fight hint: a hand flicks from the front hand's handle toward the enemy until the
// player's first blow lands, steps aside while the player is pressing, is remembered in the
// settings and never shows again, and never shows for the pilot.
#include <gtest/gtest.h>

#include "engine/canvas/RectTransform.h"
#include "engine/core/CommandLine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/FlickHint.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/TestWorld.h"

namespace {

using game::FlickHint;
using game::UI_Vorn_MainCanvas;

class FlickHintTest : public ::testing::Test {
 protected:
  void Load() {
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
    director = UI_Vorn_MainCanvas::Instance();
    ASSERT_NE(director, nullptr);
    hint = director->gameObject()->GetComponentInChildren<FlickHint>(true);
    ASSERT_NE(hint, nullptr);
  }
  void TearDown() override { engine::CommandLine::Clear(); }

  glm::vec2 HandleCentre() const {
    for (const auto& h : director->widgets)
      if (h && h->gameObject()->name() == hint->handleName) {
        const auto c = engine::RectOf(h.get())->GetWorldCorners();
        return (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
      }
    ADD_FAILURE() << "no handle " << hint->handleName;
    return glm::vec2(0.0f);
  }

  vorn_test::TestWorld tw;
  UI_Vorn_MainCanvas* director = nullptr;
  FlickHint* hint = nullptr;
};

TEST_F(FlickHintTest, AHandFlicksFromTheFrontHandTowardTheEnemyUntilTheFirstBlow) {
  Load();
  tw.Seconds(1.0);
  EXPECT_FALSE(hint->showing()) << "before the fight begins";
  tw.Seconds(2.5);
  ASSERT_TRUE(director->fightBegin);
  EXPECT_TRUE(hint->showing());
  EXPECT_TRUE(hint->hand->activeInHierarchy());

  // Over one loop the fingertip starts on the handle and travels toward the enemy's head.
  const glm::vec2 handle = HandleCentre();
  const engine::Camera* cam = engine::Camera::main();
  const glm::vec2 head(
      cam->WorldToScreenPoint(director->enemyDollController()->MyHead->position()));
  float nearest = 1e9f, farthest = 0.0f;
  glm::vec2 last(0.0f);
  for (int i = 0; i < 120; ++i) {
    tw.Frame();
    const glm::vec2 finger(hint->hand->transform()->position());
    nearest = std::min(nearest, glm::length(finger - handle));
    if (glm::length(finger - handle) > farthest) {
      farthest = glm::length(finger - handle);
      last = finger;
    }
  }
  EXPECT_LT(nearest, 12.0f) << "the press is on the handle";
  const float unit = hint->transform()->lossyScale().x;
  EXPECT_GT(farthest, 0.9f * hint->minTravel * unit) << "a flick, not a nudge";
  EXPECT_GT(glm::dot(glm::normalize(last - handle), glm::normalize(head - handle)), 0.95f)
      << "toward the enemy's head";

  // Held down: out of the way; let go: back.
  tw.PointerDown({20.0f, 500.0f});
  tw.Frame();
  EXPECT_FALSE(hint->showing());
  tw.PointerUp({20.0f, 500.0f});
  tw.Frames(2);
  EXPECT_TRUE(hint->showing());

  // The finishing prompt wants a tap: no flicking hand over it.
  director->FinishHimCanvas->SetActive(true);
  tw.Frame();
  EXPECT_FALSE(hint->showing());
  director->FinishHimCanvas->SetActive(false);
  tw.Frame();
  EXPECT_TRUE(hint->showing());

  // The first blow ends it, for good.
  director->RecordHealthLoss(director->enemyDollController(), 3.0f);
  tw.Frame();
  EXPECT_FALSE(hint->showing());
  EXPECT_TRUE(hint->done());
  EXPECT_TRUE(engine::Settings::GetBool(FlickHint::kDoneSetting, false));

  Load();  // the same player's next fight
  tw.Seconds(3.5);
  ASSERT_TRUE(director->fightBegin);
  EXPECT_FALSE(hint->showing());
}

TEST_F(FlickHintTest, ThePilotIsNotShownTheHintNorEndsIt) {
  engine::CommandLine::Set("autoplay");
  Load();
  tw.Seconds(6.0);
  ASSERT_TRUE(director->fightBegin);
  EXPECT_FALSE(hint->showing());
  EXPECT_FALSE(engine::Settings::GetBool(FlickHint::kDoneSetting, false));
}

TEST(FlickHintPathTest, FlickEndGoesPastTheHeadAndAtLeastTheShortestFlick) {
  FlickHint hint;
  hint.minTravel = 300.0f;
  hint.reach = 1.3f;
  struct Case {
    glm::vec2 from, to;
    float pixelsPerUnit;
    glm::vec2 end;
  };
  const Case cases[] = {
      {{100, 100}, {140, 100}, 0.5f, {250, 100}},  // head close: the shortest flick
      {{100, 100}, {500, 400}, 0.5f, {620, 490}},  // head far: past it
      {{100, 100}, {100, 100}, 0.5f, {250, 100}},  // head on the handle: to the right
  };
  for (const Case& k : cases) {
    const glm::vec2 end = hint.FlickEnd(k.from, k.to, k.pixelsPerUnit);
    EXPECT_NEAR(end.x, k.end.x, 1e-3f);
    EXPECT_NEAR(end.y, k.end.y, 1e-3f);
    // The finger rests on the handle through the press and arrives at the end.
    EXPECT_EQ(hint.FingerAt(hint.pressSeconds * 0.5f, k.from, end), k.from);
    const glm::vec2 arrived = hint.FingerAt(hint.pressSeconds + hint.flickSeconds, k.from, end);
    EXPECT_NEAR(arrived.x, end.x, 1e-3f);
    EXPECT_NEAR(arrived.y, end.y, 1e-3f);
  }
}

}  // namespace
