// The finishing-blow meter: the marker's sweep, the zone a tap picks, what the tap starts, and
// taps on a zone that offers nothing.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "support/TestWorld.h"

namespace {

using Zone = game::UI_FatalityMeter::Zone;

// The three lists share no number, so the number picked is enough to tell which zone it was drawn
// from; keep them disjoint when changing them.
const std::vector<int> kGreen{1, 2};
const std::vector<int> kYellow{3, 4, 5};
const std::vector<int> kRed{6};

// Sets up a player with an animator, a director that owns the prompt, and the meter nested under
// that prompt. Tests place the marker by writing meterTm, send a tap, then read the result from
// the meter, the animator, the fighter and the active flags.
class FatalityMeterTest : public ::testing::Test {
 protected:
  static constexpr float kWidth = 600.0f;

  void SetUp() override {
    // The controller has one looping state and no transitions, so FatalityPower can be read back
    // after a tap exactly as the meter left it.
    controller = engine::AnimatorControllerBuilder("Finisher")
                     .Int("FatalityPower")
                     .Clip(engine::AnimationClipBuilder("Stand").Length(1.0f).Loop())
                     .State("Stand", "Stand")
                     .Build();
    ASSERT_NE(controller, nullptr);
    engine::BuildScope scope;
    engine::GameObject* playerGo = tw.New("Player");
    player = playerGo->AddComponent<game::Vorn_DollController>();
    animator = playerGo->AddComponent<engine::Animator>();
    animator->SetController(controller.get());

    engine::GameObject* hud = engine::NewUiObject("Hud");
    director = hud->AddComponent<game::UI_Vorn_MainCanvas>();
    director->playerDollController = player;
    prompt = engine::NewUiObject("FinishHimCanvas", hud->transform());
    director->FinishHimCanvas = prompt;

    engine::GameObject* meterGo = engine::NewUiObject("Meter", prompt->transform());
    engine::GameObject* scale = engine::NewUiObject("Scale", meterGo->transform());
    engine::RectOf(scale)->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {kWidth, 40.0f});
    engine::GameObject* finger = engine::NewUiObject("Finger", scale->transform());
    // The finger hangs from the scale's left edge, so its x runs from 0 to 600: marker -1 lies at
    // 0, marker 0 at 300 and marker 1 at 600.
    engine::RectOf(finger)->Place({0.0f, 0.5f}, {0.0f, 0.0f}, {12.0f, 60.0f});
    meter = meterGo->AddComponent<game::UI_FatalityMeter>();
    meter->MeterScale = engine::RectOf(scale);
    meter->MeterFinger = engine::RectOf(finger);
    meter->PlrAnimator = animator;
    meter->MyDoll = player;
    meter->GreenFatality = kGreen;
    meter->YellowFatality = kYellow;
    meter->RedFatality = kRed;
  }

  // One frame with a press (and its release) anywhere on the screen.
  void Tap() {
    tw.PointerDown({30.0f, 40.0f});
    tw.PointerUp({30.0f, 40.0f});
    tw.Frame();
  }

  vorn_test::TestWorld tw;
  std::unique_ptr<engine::AnimatorController> controller;
  game::Vorn_DollController* player = nullptr;
  engine::Animator* animator = nullptr;
  game::UI_Vorn_MainCanvas* director = nullptr;
  engine::GameObject* prompt = nullptr;
  game::UI_FatalityMeter* meter = nullptr;
};

// The cases fit doubling the distance from the centre and rounding halves to even: 0.25 gives 0.5,
// which goes to 0 (Green); 0.75 gives 1.5, which goes to 2 (Red); 1.25 gives 2.5, which goes to 2
// and is still Red. Rounding halves up would turn 0.25 into Yellow.
TEST(FatalityMeterZones, HalfWayValuesGoToTheEvenNeighbour) {
  struct Case {
    float phase;
    Zone zone;
  };
  const Case cases[] = {
      {0.0f, Zone::Green},     {0.25f, Zone::Green}, {-0.25f, Zone::Green},
      {0.2501f, Zone::Yellow}, {0.5f, Zone::Yellow}, {-0.7499f, Zone::Yellow},
      {0.75f, Zone::Red},      {-0.75f, Zone::Red},  {1.0f, Zone::Red},
      {-1.0f, Zone::Red},      {1.25f, Zone::Red},   {0.2499f, Zone::Green},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::UI_FatalityMeter::ZoneOf(c.phase), c.zone) << "phase " << c.phase;
}

TEST_F(FatalityMeterTest, ATapPicksFromTheMarkersZoneAndStartsTheFinish) {
  struct Case {
    float phase;
    const std::vector<int>* list;
  };
  // The edge phases also pin the order within a frame: the zone is read before the marker moves. A
  // frame adds 1.5 / 60 = 0.025, so 0.25 would become 0.275 (Yellow), 0.74 would become 0.765
  // (Red) and -0.75 would become -0.725 (Yellow) if the move came first.
  const Case cases[] = {{0.0f, &kGreen},   {0.25f, &kGreen}, {-0.25f, &kGreen}, {0.5f, &kYellow},
                        {0.74f, &kYellow}, {0.75f, &kRed},   {-0.75f, &kRed},   {-1.0f, &kRed}};
  tw.Frame();
  for (const Case& c : cases) {
    // The previous round's tap hid both the prompt and the meter, so each round has to bring them
    // back before it can tap again.
    prompt->SetActive(true);
    meter->gameObject()->SetActive(true);
    // False means the marker is heading for +1, which the position check at the end of the round
    // depends on.
    meter->pingpong = false;
    meter->meterTm = c.phase;
    // Cleared so that a number left by the previous round cannot satisfy the check below.
    player->FatalityGoing = -1;
    Tap();
    const int n = meter->chosenFatality();
    EXPECT_NE(std::find(c.list->begin(), c.list->end(), n), c.list->end())
        << "phase " << c.phase << " picked " << n;
    EXPECT_EQ(animator->GetInteger("FatalityPower"), n) << "the finishing animation's number";
    EXPECT_EQ(player->FatalityGoing, n);
    EXPECT_FALSE(meter->gameObject()->activeSelf()) << "the meter hides after one choice";
    EXPECT_FALSE(prompt->activeSelf()) << "and the director's prompt with it";
    // The tap frame still moves the marker once, toward +1.
    EXPECT_NEAR(meter->meterTm, std::min(1.0f, c.phase + 1.5f * vorn_test::TestWorld::kFrame),
                1e-5f)
        << "phase " << c.phase;
  }
}

// If the three numbers are equally likely, the chance that 60 taps miss one of them is about 3 ×
// (2/3)^60, below one in a billion.
TEST_F(FatalityMeterTest, EveryNumberOfAZoneCanComeUp) {
  tw.Frame();
  std::vector<int> seen;
  for (int i = 0; i < 60; ++i) {
    prompt->SetActive(true);
    meter->gameObject()->SetActive(true);
    // Set again each round because the tap's own frame shifts the marker; left alone it would
    // drift out of the yellow zone.
    meter->meterTm = 0.5f;
    Tap();
    seen.push_back(meter->chosenFatality());
  }
  EXPECT_EQ(meter->choices(), 60) << "each tap counted, even when it repeats a number";
  for (int n : kYellow) EXPECT_NE(std::find(seen.begin(), seen.end(), n), seen.end()) << n;
  for (int n : seen) EXPECT_NE(std::find(kYellow.begin(), kYellow.end(), n), kYellow.end()) << n;
}

// The path from -1 to 1 is 2 units at 1.5 a second, so 4/3 s, or 80 frames of 0.025 each.
TEST_F(FatalityMeterTest, TheMarkerSweepsEndToEndIn4ThirdsOfASecond) {
  meter->meterTm = -1.0f;
  meter->pingpong = false;
  tw.Frame();  // the first frame moves it already
  int frames = 1;
  // The limit of 200 frames ends the loop if the marker never arrives; the frame count check then
  // fails instead of the test hanging.
  while (meter->meterTm < 1.0f && frames < 200) {
    const float tm = meter->meterTm;
    // The finger must already match the value meterTm got in the same frame; a finger placed
    // before the move would trail by 7.5 units.
    EXPECT_NEAR(meter->MeterFinger->anchoredPosition().x, kWidth * (tm * 0.5f + 0.5f), 1e-3f);
    EXPECT_FLOAT_EQ(meter->MeterFinger->anchoredPosition().y, 0.0f);
    tw.Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 80, 1) << "2 / (1.5 × 1/60), give or take the sum's rounding";
  EXPECT_TRUE(meter->pingpong) << "turns at the end";
  EXPECT_NEAR(meter->MeterFinger->anchoredPosition().x, kWidth, 1e-3f);
  tw.Frame();
  EXPECT_NEAR(meter->meterTm, 1.0f - 1.5f * vorn_test::TestWorld::kFrame, 1e-5f) << "and back";

  // Scaled time: at half speed the same sweep takes twice the frames.
  engine::Time::SetTimeScale(0.5f);
  // At half speed one frame moves the marker 1.5 × 0.5 / 60 = 0.0125, still downward, hence before
  // minus after.
  const float before = meter->meterTm;
  tw.Frame();
  EXPECT_NEAR(before - meter->meterTm, 0.75f * vorn_test::TestWorld::kFrame, 1e-5f);
  // The time scale is set through a static call rather than on this test's world, so it is put
  // back for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(FatalityMeterTest, AnEmptyZoneIgnoresTheTapAndWarnsOnce) {
  meter->YellowFatality.clear();
  tw.Frame();
  for (int i = 0; i < 3; ++i) {
    // A refused tap leaves the meter running, so the marker is put back in the yellow zone for
    // each try.
    meter->meterTm = 0.5f;
    Tap();
  }
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "YellowFatality"), 1);
  EXPECT_EQ(meter->chosenFatality(), -1);
  EXPECT_EQ(meter->choices(), 0);
  EXPECT_EQ(animator->GetInteger("FatalityPower"), 0) << "untouched";
  EXPECT_EQ(player->FatalityGoing, -1);
  EXPECT_TRUE(meter->gameObject()->activeSelf()) << "still up: the next tap can pick";
  EXPECT_TRUE(prompt->activeSelf());

  // 0.1 lies in the green zone, whose list is still filled: the refused taps must not have blocked
  // a later valid one.
  meter->meterTm = 0.1f;
  Tap();
  EXPECT_NE(std::find(kGreen.begin(), kGreen.end(), meter->chosenFatality()), kGreen.end());
  EXPECT_FALSE(meter->gameObject()->activeSelf());
}

TEST_F(FatalityMeterTest, WithoutFighterAnimatorOrDirectorTheTapStillHidesTheMeter) {
  meter->MyDoll = nullptr;
  meter->PlrAnimator = nullptr;
  // Only the director component goes; its game object stays, and with it the prompt and the meter
  // underneath, so the meter can still receive the tap.
  engine::Destroy(director->gameObject()->GetComponent<game::UI_Vorn_MainCanvas>());
  tw.Frame();
  ASSERT_EQ(game::UI_Vorn_MainCanvas::Instance(), nullptr);
  meter->meterTm = 0.0f;
  Tap();
  // A number is still picked although there is no fighter or animator to hand it to.
  EXPECT_NE(meter->chosenFatality(), -1);
  EXPECT_FALSE(meter->gameObject()->activeSelf());
}

}  // namespace
