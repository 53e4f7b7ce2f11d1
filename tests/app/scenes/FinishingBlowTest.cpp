// The finishing blow in a level: after the tap on the meter the player's body animator plays the
// chosen finishing animation in slow motion, its clip event lands the blow, and the handles get
// the limbs back, or the victory pose follows after the last enemy.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/hud/Feedback.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/combat/FinishHimPrompter.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/TestWorld.h"

namespace {

using game::UI_Vorn_MainCanvas;
using game::Vorn_DollController;

class FinishingBlowTest : public ::testing::Test {
 protected:
  // The finish's slow motion outlives the scene: later tests of the program start at rest.
  void TearDown() override {
    game::TimeLerper::ResetState();
    engine::Time::SetTimeScale(1.0f);
  }

  void Load(const char* level) {
    game::TimeLerper::ResetState();
    engine::Time::SetTimeScale(1.0f);
    engine::RunReport::Clear();
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(level));
    director = UI_Vorn_MainCanvas::Instance();
    ASSERT_NE(director, nullptr);
    player = director->playerDollController.get();
    ASSERT_NE(player, nullptr);
    body = player->baseAnimator.get();
    ASSERT_NE(body, nullptr) << "the player's fighter has a body animator";
    EXPECT_FALSE(body->enabled()) << "off while the handles hold the limbs";
    const auto prompters =
        director->gameObject()->GetComponentsInChildren<game::FinishHimPrompter>(true);
    ASSERT_EQ(prompters.size(), 1u);
    prompter = prompters[0];
    ASSERT_TRUE(prompter->meter);
    meter = prompter->meter.get();
    for (int frame = 0; frame < 60 * 20 && !director->fightBegin; ++frame) tw.Frame();
    ASSERT_TRUE(director->fightBegin);
    tw.Seconds(0.5);
  }

  // The current enemy brought low enough for the prompt; the meter offers only `number`.
  void BringUpThePrompt(int number) {
    Vorn_DollController* enemy = director->enemyDollController();
    ASSERT_NE(enemy, nullptr);
    enemy->currentHP = 0.2f * enemy->maxHp;
    meter->GreenFatality = meter->YellowFatality = meter->RedFatality = {number};
    tw.Frames(2);
    ASSERT_TRUE(prompter->showing());
  }

  void Tap() {
    const glm::vec2 corner(4.0f, 4.0f);
    tw.PointerDown(corner);
    tw.PointerUp(corner);
    tw.Frame();
  }

  bool HandlesShown() const {
    return director->WidgetsContainer && director->WidgetsContainer->activeSelf();
  }

  vorn_test::TestWorld tw;
  UI_Vorn_MainCanvas* director = nullptr;
  Vorn_DollController* player = nullptr;
  engine::Animator* body = nullptr;
  game::FinishHimPrompter* prompter = nullptr;
  game::UI_FatalityMeter* meter = nullptr;
};

TEST_F(FinishingBlowTest, EachNumberPlaysItsAnimationWhoseEventLandsTheBlowInSlowMotion) {
  struct Case {
    int number;
    const char* state;
    const char* push;
  };
  const Case cases[] = {{1, "Finish_Uppercut", "Fatality 1 Force"},
                        {2, "Finish_Hook", "Fatality else Force"},
                        {3, "Finish_Kick", "Fatality else Force"},
                        {4, "Finish_Hammer", "Fatality 4 Force"},
                        {5, "Finish_Straight", "Fatality 5 Force"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Load("Level_1_2");
    BringUpThePrompt(c.number);
    Vorn_DollController* enemy = director->enemyDollController();
    const int enemyIndex = director->currentEnemy;
    Tap();
    ASSERT_FALSE(prompter->showing());
    EXPECT_TRUE(prompter->finishing());
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(HandlesShown()) << "the animator holds the limbs meanwhile";

    // Until the blow lands: the chosen animation plays and the game slows down.
    bool played = false;
    float slowest = 1.0f;
    int frames = 0;
    while (enemy->IsLife() && frames < 60 * 4) {
      played = played || body->IsInState(c.state) || body->GetNextStateName() == c.state;
      slowest = std::min(slowest, engine::Time::timeScale());
      tw.Frame();
      ++frames;
    }
    EXPECT_TRUE(played);
    ASSERT_FALSE(enemy->IsLife()) << "the clip's event landed the blow";
    EXPECT_EQ(prompter->blowsLanded(), 1);
    EXPECT_LE(slowest, prompter->windUpTimeScale + 0.05f) << "the wind-up is slowed";
    EXPECT_TRUE(tw.log().Contains(c.push));

    // Then the limbs go back to the handles, and the next enemy comes in untouched.
    for (int f = 0; f < 60 * 4 && prompter->finishing(); ++f) tw.Frame();
    EXPECT_FALSE(prompter->finishing());
    EXPECT_FALSE(body->enabled());
    EXPECT_EQ(body->GetInteger("FatalityPower"), 0);
    EXPECT_TRUE(HandlesShown());
    EXPECT_FALSE(director->Result());
    EXPECT_EQ(director->currentEnemy, enemyIndex + 1);
    Vorn_DollController* next = director->enemyDollController();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsLife());
    // And the time scale returns to normal. The 2 s of delay are counted in physics steps,
    // which come 0.4 times as often while slowed: about 6 s of real time.
    for (int f = 0; f < 60 * 12 && engine::Time::timeScale() != 1.0f; ++f) tw.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    tw.log().Clear();
  }
}

TEST_F(FinishingBlowTest, WhenItsEnemyFallsFirstTheBlowSparesTheNextOne) {
  Load("Level_1_2");
  BringUpThePrompt(5);
  Tap();
  ASSERT_TRUE(prompter->finishing());
  // Ordinary blows cannot end it meanwhile, but something else can: it is knocked out.
  Vorn_DollController* enemy = director->enemyDollController();
  enemy->ChangeHP(-1000.0f);
  ASSERT_TRUE(enemy->IsLife()) << "shielded until the finishing blow";
  enemy->KOd();
  tw.Frame();
  Vorn_DollController* next = director->enemyDollController();
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(director->currentEnemy, 1);
  for (int f = 0; f < 60 * 4 && prompter->finishing(); ++f) tw.Frame();
  EXPECT_FALSE(prompter->finishing());
  EXPECT_TRUE(next->IsLife()) << "the next enemy took no finishing blow";
  EXPECT_EQ(prompter->blowsLanded(), 0);
  EXPECT_TRUE(tw.log().Contains("no enemy left to land on"));
  EXPECT_TRUE(HandlesShown());
  tw.Seconds(3.0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "no slow motion is left behind";
}

TEST_F(FinishingBlowTest, ANumberWithoutAnAnimationLandsTheBlowAtOnce) {
  Load("Level_1_2");
  BringUpThePrompt(7);
  Vorn_DollController* enemy = director->enemyDollController();
  Tap();
  tw.Frames(2);
  EXPECT_FALSE(enemy->IsLife());
  EXPECT_EQ(prompter->blowsLanded(), 1);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "no finishing animation for number 7"), 1);
  EXPECT_FALSE(prompter->finishing());
  EXPECT_FALSE(body->enabled());
  EXPECT_TRUE(HandlesShown());
}

TEST_F(FinishingBlowTest, AfterTheLastEnemyTheBodyAnimatorGoesOnToTheVictoryPose) {
  Load("Level_1_1");
  BringUpThePrompt(1);
  Tap();
  for (int f = 0; f < 60 * 4 && !director->Result(); ++f) tw.Frame();
  ASSERT_TRUE(director->Result());
  ASSERT_TRUE(player->IsLife());
  tw.Seconds(3.0);
  EXPECT_FALSE(prompter->finishing());
  EXPECT_TRUE(body->enabled());
  EXPECT_TRUE(body->IsInState("Victory")) << body->GetCurrentStateName();
  EXPECT_FALSE(HandlesShown());
}

}  // namespace
