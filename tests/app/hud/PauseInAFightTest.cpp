// The pause in a level: taken in the middle of the finishing blow's slow motion, however long it
// lasts, the finish goes on after it at the speed it had, and lands.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/combat/FinishHimPrompter.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/ui/UI_PauseWindow.h"
#include "support/TestWorld.h"

namespace {

// Drives a real level from its opening countdown into a finishing blow, pauses it there for ten
// seconds and lets it run on. The test notes the slowed time scale before the pause and expects
// zero during it and the noted value after it. Time scale and the lerper's state outlive a single
// test, so both are reset when the test ends.
class PauseInAFightTest : public ::testing::Test {
 protected:
  void TearDown() override {
    game::TimeLerper::ResetState();
    engine::Time::SetTimeScale(1.0f);
  }
  void PressKey(engine::KeyCode key) {
    // The key is released after the frame, so the frame sees it go down and the second Escape
    // counts as a fresh press.
    engine::Input::InjectKeyDown(key);
    tw.Frame();
    engine::Input::InjectKeyUp(key);
  }
  vorn_test::TestWorld tw;
};

TEST_F(PauseInAFightTest, ALongPauseInTheFinishingSlowMotionLeavesTheFinishWhole) {
  game::TimeLerper::ResetState();
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
  game::UI_Vorn_MainCanvas* director = game::UI_Vorn_MainCanvas::Instance();
  ASSERT_NE(director, nullptr);
  auto* prompter = director->gameObject()->GetComponentInChildren<game::FinishHimPrompter>(true);
  auto* window = director->gameObject()->GetComponentInChildren<game::UI_PauseWindow>(true);
  ASSERT_NE(prompter, nullptr);
  ASSERT_NE(window, nullptr);
  // Waits up to 1200 frames, 20 seconds at 60 a second, but stops as soon as the fight begins.
  for (int f = 0; f < 60 * 20 && !director->fightBegin; ++f) tw.Frame();
  ASSERT_TRUE(director->fightBegin);
  tw.Seconds(0.5);

  // The enemy brought low: the prompt comes up; a tap picks the straight punch.
  game::Vorn_DollController* enemy = director->enemyDollController();
  enemy->currentHP = 0.2f * enemy->maxHp;
  // All three zones hold the same single entry, so the finish does not depend on where the meter
  // stands when the tap comes.
  prompter->meter->GreenFatality = prompter->meter->YellowFatality =
      prompter->meter->RedFatality = {5};
  tw.Frames(2);
  ASSERT_TRUE(prompter->showing());
  tw.PointerDown({4.0f, 4.0f});
  tw.PointerUp({4.0f, 4.0f});
  tw.Frame();
  ASSERT_TRUE(prompter->finishing());
  tw.Frames(20);
  const float slow = engine::Time::timeScale();
  ASSERT_LT(slow, 1.0f) << "in the slow motion";
  // No blow may have landed yet, or the count of one at the end would not prove that the finish
  // survived the pause.
  ASSERT_EQ(prompter->blowsLanded(), 0);

  PressKey(engine::KeyCode::Escape);
  ASSERT_TRUE(window->paused());
  EXPECT_FALSE(prompter->meter->enabled()) << "no tap on the overlay counts on the meter";
  tw.Seconds(10.0);  // longer than the finish's own patience
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(prompter->finishing()) << "the pause did not cut the finish short";
  EXPECT_EQ(prompter->blowsLanded(), 0);

  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(window->paused());
  EXPECT_NEAR(engine::Time::timeScale(), slow, 0.05f);
  for (int f = 0; f < 60 * 6 && prompter->finishing(); ++f) tw.Frame();
  EXPECT_FALSE(prompter->finishing());
  EXPECT_EQ(prompter->blowsLanded(), 1) << "the finish landed after the pause";
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "FinishHimPrompter"), 0)
      << "the finish was never given up on";
}

}  // namespace
