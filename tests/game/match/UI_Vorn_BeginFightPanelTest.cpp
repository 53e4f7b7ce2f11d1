// The 3-2-1-Fight countdown: which graphic shows when, the end action once at 0.2 s + 4 × timing
// of game time, and the panel hiding itself with or without an end action.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "game/FightFixture.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::UI_Vorn_BeginFightPanel;

// Builds a panel with four child graphics and reads the countdown as a short string through
// Showing. Times in the tests follow one schedule: 0.2 s with nothing shown, then 3, 2, 1 and F
// for one timing each, then the end action and the panel hiding itself.
class CountdownTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Built as a scene would build it: the panel wakes once its fields are set.
    engine::BuildScope scope;
    GameObject* panelGo = tw.New("BeginFightPanel");
    // The names double as the letters that Showing returns, so renaming a graphic changes the
    // expected strings.
    for (auto [slot, name] : {std::pair{&go3, "3"}, {&go2, "2"}, {&go1, "1"}, {&goFight, "F"}})
      *slot = tw.New(name, panelGo->transform());
    panel = panelGo->AddComponent<UI_Vorn_BeginFightPanel>();
    panel->go_3 = go3;
    panel->go_2 = go2;
    panel->go_1 = go1;
    panel->go_Fight = goFight;
  }

  // The graphics shown, by name, in order.
  std::string Showing() const {
    std::string out;
    // Two graphics on at once would give a string such as "32", so comparing with a single letter
    // also proves that the others are hidden.
    for (GameObject* g : {go3, go2, go1, goFight})
      if (g->activeSelf()) out += g->name();
    return out;
  }

  vorn_test::TestWorld tw;
  UI_Vorn_BeginFightPanel* panel = nullptr;
  GameObject *go3 = nullptr, *go2 = nullptr, *go1 = nullptr, *goFight = nullptr;
};

TEST_F(CountdownTest, CreationHidesTheGraphics) {
  EXPECT_EQ(Showing(), "");
  EXPECT_FALSE(panel->running());
}

TEST_F(CountdownTest, GraphicsInTurnThenTheEndActionOnceAtItsTime) {
  struct Case {
    float timing;
    float timeScale;
  };
  // The cases share one panel, so each round also shows that a countdown can start again after the
  // panel has hidden itself. The last case runs at half speed, where 0.1 s of game time takes 0.2
  // s of real time.
  for (const Case c : {Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{0.25f, 1.0f}, Case{0.5f, 0.5f}}) {
    SCOPED_TRACE("timing " + std::to_string(c.timing) + ", time scale " +
                 std::to_string(c.timeScale));
    engine::Time::SetTimeScale(c.timeScale);
    panel->timing = c.timing;
    int ended = 0;
    panel->EndAction = [&] { ++ended; };
    panel->Show();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Real seconds for an amount of game time.
    const auto real = [&](double game) { return game / c.timeScale; };
    // Sampled in the middle of each phase.
    tw.Seconds(real(0.1));
    EXPECT_EQ(Showing(), "");
    const char* expected[] = {"3", "2", "1", "F"};
    double at = 0.1;
    for (int i = 0; i < 4; ++i) {
      // With a timing of 0.5 the middles fall at 0.45, 0.95, 1.45 and 1.95 s, as far as possible
      // from the changes, so frame rounding cannot upset the result.
      const double mid = 0.2 + c.timing * (i + 0.5);
      tw.Seconds(real(mid - at));
      at = mid;
      EXPECT_EQ(Showing(), expected[i]) << "graphic " << i;
      EXPECT_EQ(ended, 0);
    }
    const double end = 0.2 + 4.0 * c.timing;
    // Stops 0.04 s of game time short of the end, and the next step goes 0.04 s beyond it. For a
    // timing of 0.5 that is 2.16 s and 2.24 s around 2.2 s.
    tw.Seconds(real(end - at - 0.04));
    EXPECT_EQ(ended, 0) << "before " << end << " s";
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    tw.Seconds(real(0.08));
    EXPECT_EQ(ended, 1) << "at " << end << " s";
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    tw.Seconds(1.0);
    EXPECT_EQ(ended, 1);
  }
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CountdownTest, WithoutAnEndActionTheCountdownStillRunsAndHides) {
  panel->Show();
  // The timing is left at the panel's default here. The checks fit 0.5 s: "2" is up from 0.7 to
  // 1.2 s, and 2.3 s is past the end at 2.2 s.
  tw.Seconds(1.0);
  EXPECT_EQ(Showing(), "2");
  tw.Seconds(1.3);
  EXPECT_EQ(Showing(), "");
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(CountdownTest, AStoppedClockHoldsTheCountdown) {
  int ended = 0;
  panel->EndAction = [&] { ++ended; };
  panel->Show();
  tw.Seconds(0.5);
  engine::Time::SetTimeScale(0.0f);
  tw.Seconds(5.0);
  EXPECT_EQ(Showing(), "3");
  EXPECT_EQ(ended, 0);
  engine::Time::SetTimeScale(1.0f);
  // 0.5 s before the stop and 1.8 s after it make 2.3 s of game time, just past the end; the 5
  // stopped seconds add nothing.
  tw.Seconds(1.8);
  EXPECT_EQ(ended, 1);
}

TEST_F(CountdownTest, ShowingAgainStartsOverWithOneEndAction) {
  int ended = 0;
  panel->EndAction = [&] { ++ended; };
  panel->Show();
  tw.Seconds(1.8);
  EXPECT_EQ(Showing(), "F");
  // Restarts at 1.8 s, when the first run had 0.4 s left. The checks up to 2.25 s after this call
  // cover the old end as well as the new one, so a first run left alive would make ended 2.
  panel->Show();
  EXPECT_EQ(Showing(), "");
  tw.Seconds(0.5);
  EXPECT_EQ(Showing(), "3");
  tw.Seconds(1.75);
  EXPECT_EQ(ended, 1);
  tw.Seconds(1.0);
  EXPECT_EQ(ended, 1);
}

TEST_F(CountdownTest, UnderAHiddenParentItSaysSoInsteadOfHangingSilently) {
  GameObject* hud = tw.New("Hud");
  panel->transform()->SetParent(hud->transform());
  hud->SetActive(false);
  int ended = 0;
  panel->EndAction = [&] { ++ended; };
  panel->Show();
  // Longer than the whole countdown, so the end action is truly not coming; the one warning in the
  // log is how a caller learns of it.
  tw.Seconds(3.0);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(panel->running());
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "hidden parent"), 1);
}

TEST(CountdownAssetTest, TheGraphicsAnimationsLoadAndPlayOnce) {
  vorn_test::TestWorld tw;
  for (const char* path : {"anim/countdown.json", "anim/countdown_fight.json"}) {
    SCOPED_TRACE(path);
    GameObject* g = tw.New("Graphic");
    tw.New("Burst", g->transform());
    tw.New("Label", g->transform());
    auto* animator = g->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetController(std::string(path)));
    EXPECT_TRUE(animator->usable());
    // Pops in large and settles at its size within the shortest step a scene would use.
    tw.Frame();
    // The scale is read after one frame, while the graphic is still large, and again 0.3 s later,
    // when it must be within 0.1 of its normal size.
    EXPECT_GT(g->transform()->localScale().x, 1.5f);
    tw.Seconds(0.3);
    EXPECT_NEAR(g->transform()->localScale().x, 1.0f, 0.1f);
  }
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, ""), 0);
}

// With the director: timing 1 ends the countdown at 4.2 s, long after the director's own
// routine began the fight at 2 s.
class CountdownWithDirectorTest : public vorn_test::FightFixture {};

TEST_F(CountdownWithDirectorTest, TheFightBeginsAtTwoSecondsWhateverTheCountdown) {
  GameObject* panelGo = tw.New("BeginFightPanel");
  auto* panel = panelGo->AddComponent<UI_Vorn_BeginFightPanel>();
  panel->timing = 1.0f;
  // Hidden before the fight is made, so that a running countdown after the first frame proves that
  // the director showed it.
  panelGo->SetActive(false);
  MakeFight(1);
  director->beginFightPanel = panel;
  tw.Frame();
  ASSERT_TRUE(panel->running());
  tw.Seconds(1.9);
  EXPECT_FALSE(director->fightBegin);
  tw.Seconds(0.2);
  EXPECT_TRUE(director->fightBegin);
  EXPECT_TRUE(panelGo->activeSelf());
  // Brings the clock to 4.1 s, with the fight long begun and the panel still up; the next 0.2 s
  // pass its end at 4.2 s.
  tw.Seconds(2.0);
  EXPECT_TRUE(panelGo->activeSelf());
  tw.Seconds(0.2);
  EXPECT_FALSE(panelGo->activeSelf());
  EXPECT_TRUE(director->fightBegin);
}

}  // namespace
