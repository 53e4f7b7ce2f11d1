// The enemy's attack routine: picks of the selector "Num" at random intervals, never the same
// twice running when there is a choice, ending with the fight's outcome and replaced when
// restarted; and the attack clips returning the selector to 0 through ResetNum.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "game/FightFixture.h"
#include "game/combat/Vorn_EnemiesAnimationControl.h"

namespace {

using game::EnemyRankParameters;
using game::Vorn_DollController;

// A selector and a blend value; no clip moves anything.
std::unique_ptr<engine::AnimatorController> SelectorController() {
  return engine::AnimatorController::FromJson(engine::Json::parse(R"({
        "parameters": [{"name": "Num", "type": "int"}, {"name": "Blend", "type": "float"}],
        "states": [{"name": "Idle", "clip": "Idle"}],
        "clips": {"Idle": {"length": 1, "loop": true}}
      })"),
                                              "test.selector");
}

class EnemyAttackTest : public vorn_test::FightFixture {
 public:
  // One enemy with a target animation; the director starts its routine with this tuning.
  void Begin(int minParameter, int maxParameter, const EnemyRankParameters& rank) {
    MakeFight(1);
    director->minParameter = minParameter;
    director->maxParameter = maxParameter;
    director->rankParameters = rank;
    enemy = Enemy(0);
    animator = enemy->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(controller.get());
    enemy->pointsAnimator = animator;
    BeginFirstFight();
    ASSERT_TRUE(enemy->enemyCoroutine.running());
    picks.clear();
  }

  // Runs frames, taking every pick off the selector as the attack clips would.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      tw.Frame();
      if (int n = animator->GetInteger("Num"); n != 0) {
        picks.push_back(n);
        speeds.push_back(animator->speed);
        animator->SetInteger("Num", 0);
      }
    }
  }

  std::unique_ptr<engine::AnimatorController> controller = SelectorController();
  Vorn_DollController* enemy = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<int> picks;
  std::vector<float> speeds;
};

EnemyRankParameters Rank(int rank) {
  EnemyRankParameters p;
  p.SetRank(static_cast<game::EnemyRank>(rank));
  return p;
}

TEST_F(EnemyAttackTest, PicksNeverRepeatWhenTheRangeAllows) {
  Begin(1, 3, Rank(5));
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 1.0f);
  EXPECT_GE(vorn_test::FaceOf(enemy)->Count("OnAngry"), 1);
  Run(40.0);
  // Rank 5 waits 0.7 to 1 s between picks.
  ASSERT_GE(picks.size(), 38u);
  EXPECT_LE(picks.size(), 58u);
  int seen[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < picks.size(); ++i) {
    ASSERT_GE(picks[i], 1);
    ASSERT_LE(picks[i], 3);
    ++seen[picks[i]];
    if (i > 0) {
      EXPECT_NE(picks[i], picks[i - 1]) << "pick " << i;
    }
    EXPECT_GE(speeds[i], 1.0f);
    EXPECT_LE(speeds[i], 1.5f);
  }
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[3], 0);
}

TEST_F(EnemyAttackTest, ASingleValueIsSetEveryPeriodWithoutRedrawing) {
  EnemyRankParameters every{0.25f, 0.5f, 0.5f, 1.0f, 1.0f};
  Begin(1, 1, every);
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.25f);
  Run(10.0);
  EXPECT_NEAR(static_cast<double>(picks.size()), 20.0, 1.0);
  for (int p : picks) {
    EXPECT_EQ(p, 1);
  }
}

// A pick every half second of game time: at 0.4 of normal speed that is every 1.25 real seconds,
// and with time stopped there are none.
class ScaledAttackWaits : public EnemyAttackTest, public ::testing::WithParamInterface<float> {};

TEST_P(ScaledAttackWaits, CountInScaledTime) {
  const float scale = GetParam();
  EnemyRankParameters every{0.25f, 0.5f, 0.5f, 1.0f, 1.0f};
  Begin(1, 1, every);
  engine::Time::SetTimeScale(scale);
  Run(10.0);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(static_cast<double>(picks.size()), 10.0 * scale / 0.5, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledAttackWaits, ::testing::Values(0.4f, 0.0f));

TEST_F(EnemyAttackTest, AnOutcomeEndsTheRoutine) {
  Begin(1, 3, Rank(1));
  Run(5.0);
  ASSERT_FALSE(picks.empty());
  director->OnVictory();
  Run(2.6);  // the longest wait of rank 1 is 2.5 s
  EXPECT_FALSE(enemy->enemyCoroutine.running());
  picks.clear();
  Run(10.0);
  EXPECT_TRUE(picks.empty());
}

TEST_F(EnemyAttackTest, AnEnemyOutOfTheFightPicksNothingUntilItIsBack) {
  Begin(1, 3, Rank(5));
  enemy->fighting = false;
  Run(2.0);
  picks.clear();
  Run(5.0);
  EXPECT_TRUE(picks.empty());
  enemy->fighting = true;
  Run(2.0);
  EXPECT_FALSE(picks.empty());
}

TEST_F(EnemyAttackTest, ARestartReplacesTheRunningRoutine) {
  EnemyRankParameters every{0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  Begin(1, 2, every);
  const engine::RoutineHandle first = enemy->enemyCoroutine;
  EnemyRankParameters again = every;
  again.BlendParameter = 0.6f;
  enemy->StartEnemyAnimationRandomizer("Num", 1, 2, again);
  enemy->StartEnemyAnimationRandomizer("Num", 1, 2, again);
  EXPECT_FALSE(first.running());
  EXPECT_TRUE(enemy->enemyCoroutine.running());
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.6f);
  // One routine picks once a second; three would pick three times as often.
  picks.clear();
  Run(20.0);
  EXPECT_NEAR(static_cast<double>(picks.size()), 20.0, 1.0);
}

TEST_F(EnemyAttackTest, WithoutATargetAnimationARestartOnlyStopsTheOldRoutine) {
  Begin(1, 3, Rank(2));
  const engine::RoutineHandle old = enemy->enemyCoroutine;
  enemy->pointsAnimator.reset();
  enemy->StartEnemyAnimationRandomizer("Num", 1, 3, Rank(2));
  EXPECT_FALSE(old.running());
  EXPECT_FALSE(enemy->enemyCoroutine.running());
}

// An attack clip's last event returns the selector to 0, and the rig goes back to its guard.
TEST(EnemiesAnimationControlTest, AnAttackClipEndsByResettingTheSelector) {
  vorn_test::TestWorld tw;
  auto controller = engine::AnimatorController::FromJson(engine::Json::parse(R"({
        "parameters": [{"name": "Num", "type": "int"}],
        "defaultState": "Guard",
        "states": [{"name": "Guard", "clip": "Guard"}, {"name": "Jab", "clip": "Jab"}],
        "transitions": [
          {"from": "AnyState", "to": "Jab",
           "conditions": [{"parameter": "Num", "mode": "equals", "value": 1}]},
          {"from": "Jab", "to": "Guard", "exitTime": 1.0}
        ],
        "clips": {
          "Guard": {"length": 1, "loop": true},
          "Jab": {"length": 0.5, "events": [{"time": 0.45, "name": "ResetNum"}]}
        }
      })"),
                                                         "test.jab");
  ASSERT_NE(controller, nullptr);
  engine::GameObject* rig = tw.New("Rig");
  auto* animator = rig->AddComponent<engine::Animator>();
  animator->SetController(controller.get());
  auto* control = rig->AddComponent<game::Vorn_EnemiesAnimationControl>();
  control->pointsAnimator = animator;
  tw.Frame();
  animator->SetInteger("Num", 1);
  tw.Frame();
  EXPECT_TRUE(animator->IsInState("Jab"));
  tw.Seconds(0.4);
  EXPECT_EQ(animator->GetInteger("Num"), 1);
  tw.Seconds(0.2);
  EXPECT_EQ(animator->GetInteger("Num"), 0);
  tw.Seconds(0.1);
  EXPECT_TRUE(animator->IsInState("Guard"));
  // ResetNum with no animator does nothing.
  control->pointsAnimator.reset();
  control->ResetNum();
}

}  // namespace
