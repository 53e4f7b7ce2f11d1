// The combo meter: good blows fill it, the slider shows it, the full meter tells the fighter once.
#include <gtest/gtest.h>

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/core/GameObject.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "support/TestWorld.h"

namespace {

struct Meter {
  game::UI_ComboMeter* combo = nullptr;
  engine::Slider* slider = nullptr;
  game::Vorn_DollController* doll = nullptr;
};

// Slider and meter share one object and the fighter sits on its own; when withDoll is false, doll
// stays null and MyDoll is left unset.
Meter MakeMeter(bool withDoll) {
  Meter m;
  engine::GameObject* go = engine::NewUiObject("Combo");
  m.slider = go->AddComponent<engine::Slider>();
  m.combo = go->AddComponent<game::UI_ComboMeter>();
  m.combo->ComboSlider = m.slider;
  if (withDoll) {
    m.doll = engine::NewGameObject("Player")->AddComponent<game::Vorn_DollController>();
    m.combo->MyDoll = m.doll;
  }
  return m;
}

// The blow (1-based) at which the meter reads complete, for a multiplier, with the fighter's
// step of 0.15 per good blow.
TEST(ComboMeterTest, CompletesAtTheBlowTheMultiplierGives) {
  struct Case {
    float multiplier;
    float perBlow;
    int completingBlow;
  };
  // The meter completes at about 0.9 rather than at a full 1.0: six blows of 0.15 reach it where
  // five stop at 0.75, and with the multiplier of 2 three blows of 0.3 reach it where two stop at
  // 0.6.
  for (const Case c : {Case{1.0f, 0.15f, 6}, Case{2.0f, 0.3f, 3}}) {
    vorn_test::TestWorld tw;
    Meter m = MakeMeter(true);
    m.combo->addComboMultiplier = c.multiplier;
    tw.Frame();
    for (int blow = 1; blow <= c.completingBlow; ++blow) {
      m.combo->GainCombo(0.15f);
      // The checks come after one frame, which is all the time the meter has to bring the slider
      // and comboStarted in line with the amount.
      tw.Frame();
      EXPECT_NEAR(m.combo->amount, c.perBlow * static_cast<float>(blow), 1e-5f);
      EXPECT_FLOAT_EQ(m.slider->value(), m.combo->amount) << "shown the same frame";
      EXPECT_EQ(m.combo->comboStarted, blow == c.completingBlow)
          << "multiplier " << c.multiplier << ", blow " << blow;
    }
  }
}

TEST(ComboMeterTest, LatchesUntilClearedAndNeverDrainsByItself) {
  vorn_test::TestWorld tw;
  Meter m = MakeMeter(true);
  m.combo->GainCombo(0.95f);
  tw.Frame();
  ASSERT_TRUE(m.combo->comboStarted);
  // A blow on a completed meter still counts, 0.95 + 0.5 = 1.45, so amount may exceed what the
  // slider can show.
  m.combo->GainCombo(0.5f);
  tw.Seconds(3.0);
  EXPECT_NEAR(m.combo->amount, 1.45f, 1e-5f) << "no cap and no drain";
  EXPECT_FLOAT_EQ(m.slider->value(), 1.0f) << "the slider's range clips what is shown";
  EXPECT_TRUE(m.combo->comboStarted);

  m.combo->ClearCombo();
  tw.Frame();
  EXPECT_FLOAT_EQ(m.combo->amount, 0.0f);
  EXPECT_FLOAT_EQ(m.slider->value(), 0.0f);
  EXPECT_FALSE(m.combo->comboStarted);
  m.combo->GainCombo(0.9f);
  tw.Frame();
  EXPECT_TRUE(m.combo->comboStarted) << "completes again after a clear";
}

TEST(ComboMeterTest, WithoutAFighterFillsAndShowsButNeverLatches) {
  vorn_test::TestWorld tw;
  Meter m = MakeMeter(false);
  // 1.2 is well past the 0.9 that completes a meter with a fighter, so the missing MyDoll is what
  // keeps comboStarted false.
  m.combo->GainCombo(1.2f);
  tw.Frame();
  EXPECT_FLOAT_EQ(m.slider->value(), 1.0f);
  EXPECT_FALSE(m.combo->comboStarted);

  // A meter without a slider still counts.
  engine::GameObject* bare = engine::NewUiObject("Bare");
  // Neither slider nor fighter is set, so the frame must get by with both missing.
  auto* combo = bare->AddComponent<game::UI_ComboMeter>();
  combo->GainCombo(0.3f);
  tw.Frame();
  EXPECT_NEAR(combo->amount, 0.3f, 1e-6f);
}

}  // namespace
