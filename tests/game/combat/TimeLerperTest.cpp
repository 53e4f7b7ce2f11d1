// Slow motion eases in real time, one move per physics step.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/combat/TimeLerper.h"
#include "support/TestWorld.h"

namespace {

// Steps the slow-motion easing by hand or through whole world frames and checks the global time
// scale after each move. LerpTime and LerpTimeDelayed set a target and a rate in shared static
// state, and FixedUpdate on a component then moves the scale toward that target. Because state and
// scale outlive a single call, SetUp and TearDown put them back around each test.
class TimeLerperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::TimeLerper::ResetState();
    // A power of two keeps the step sums nearly exact: at rate 2 a step moves the scale by 2/64 =
    // 1/32.
    tw.world().time().unscaledDeltaTime = 1.0f / 64.0f;
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    game::TimeLerper::ResetState();
  }
  vorn_test::TestWorld tw;
};

TEST_F(TimeLerperTest, EasesDownHoldsAndEasesBackAfterTheDelay) {
  auto* lerper = tw.New("Lerper")->AddComponent<game::TimeLerper>();
  game::TimeLerper::LerpTime(0.4f, 2.0f);
  game::TimeLerper::LerpTimeDelayed(1.0f, 2.0f, 2.0f);
  int landed = 0, targetBack = 0, back = 0;
  float previous = 1.0f;
  // The bound of 200 ends the loop even if the scale never comes back to 1.
  for (int step = 1; step <= 200 && !back; ++step) {
    lerper->FixedUpdate();
    const float scale = engine::Time::timeScale();
    if (!landed) {
      EXPECT_LE(previous - scale, 1.0f / 32.0f + 1e-6f)
          << "at most rate × real time, step " << step;
    }
    // Exact equality works because the last move is cut to land on the target instead of passing
    // it.
    if (!landed && scale == 0.4f) landed = step;
    if (!targetBack && game::TimeLerper::State().TargetTime == 1.0f) targetBack = step;
    if (targetBack && scale == 1.0f) back = step;
    if (landed && !targetBack) {
      EXPECT_FLOAT_EQ(scale, 0.4f) << "holds at " << step;
    }
    previous = scale;
  }
  EXPECT_EQ(landed, 20) << "down by 1/32 a step, the last move shortened";
  // Two real seconds at 1/64 a step are 128 steps, counted from the request and not from the
  // landing at step 20.
  EXPECT_EQ(targetBack, 128);
  // The way back is 0.6 / (1/32) = 19.2, so 20 moves, the first at step 129.
  EXPECT_EQ(back, 148);
  lerper->FixedUpdate();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "rests at 1";
}

TEST_F(TimeLerperTest, ASecondCallReplacesTargetAndRate) {
  auto* lerper = tw.New("Lerper")->AddComponent<game::TimeLerper>();
  game::TimeLerper::LerpTime(0.4f, 2.0f);
  for (int i = 0; i < 5; ++i) lerper->FixedUpdate();
  const float halfway = engine::Time::timeScale();
  EXPECT_NEAR(halfway, 1.0f - 5.0f / 32.0f, 1e-5f);
  game::TimeLerper::LerpTime(0.9f, 1.0f);
  lerper->FixedUpdate();
  EXPECT_NEAR(engine::Time::timeScale(), halfway + 1.0f / 64.0f, 1e-5f) << "now up, at rate 1";
  // From about 0.859 the remaining 0.041 takes three moves of 1/64; the other steps must leave the
  // scale at 0.9.
  for (int i = 0; i < 10; ++i) lerper->FixedUpdate();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.9f);
}

// In a running world the scale moves only in physics steps, each by the frame's real time, and
// every instance present moves it once per step: two make the easing twice as fast.
TEST_F(TimeLerperTest, AdvancesInPhysicsStepsOncePerInstance) {
  for (int instances : {0, 1, 2}) {
    vorn_test::TestWorld world;
    game::TimeLerper::ResetState();
    for (int i = 0; i < instances; ++i) world.New("Lerper")->AddComponent<game::TimeLerper>();
    world.Frame(0.05f);  // starts the components
    game::TimeLerper::LerpTime(0.4f, 0.1f);
    float expected = 1.0f;
    for (int frame = 0; frame < 10; ++frame) {
      // Steps are counted, not assumed, since a frame need not hold a fixed number of them.
      const auto before = engine::Time::fixedStepCount();
      world.Frame(0.05f);
      const auto steps = static_cast<float>(engine::Time::fixedStepCount() - before);
      // One instance and two steps lower the scale by 2 × 0.1 × 0.05 = 0.01. The sum has no stop
      // at 0.4, so the rate must stay low enough not to reach it.
      expected -= static_cast<float>(instances) * steps * 0.1f * 0.05f;
    }
    if (instances > 0) {
      EXPECT_LT(expected, 0.99f) << "steps did run";
    }
    EXPECT_NEAR(engine::Time::timeScale(), expected, 1e-4f) << instances << " instances";
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(TimeLerperTest, ANestedWorldStartsAtRestAndLeavesTheOuterOnesEasing) {
  auto* outer = tw.New("Lerper")->AddComponent<game::TimeLerper>();
  game::TimeLerper::LerpTime(0.4f, 2.0f);
  {
    vorn_test::TestWorld inner;
    EXPECT_FLOAT_EQ(game::TimeLerper::State().TargetTime, 1.0f);
    EXPECT_EQ(game::TimeLerper::Instance(), nullptr) << "the outer world's lerper";
    auto* own = inner.New("Lerper")->AddComponent<game::TimeLerper>();
    EXPECT_EQ(game::TimeLerper::Instance(), own);
    // A target other than the outer 0.4 would show up below if the two worlds shared their state.
    game::TimeLerper::LerpTime(0.1f, 1.0f);
  }
  EXPECT_FLOAT_EQ(game::TimeLerper::State().TargetTime, 0.4f);
  EXPECT_EQ(game::TimeLerper::Instance(), outer);
}

TEST_F(TimeLerperTest, InstanceIsFoundOnceAndForgottenWithItsObject) {
  game::TimeLerper::State()._inst.reset();
  EXPECT_EQ(game::TimeLerper::Instance(), nullptr) << "none in the scene";
  engine::GameObject* go = tw.New("Lerper");
  auto* lerper = go->AddComponent<game::TimeLerper>();
  EXPECT_EQ(game::TimeLerper::Instance(), lerper);
  engine::Destroy(go);
  // Destroy takes effect during a frame, so one must run before the lookup can forget the old
  // lerper.
  tw.Frame();
  auto* second = tw.New("Lerper2")->AddComponent<game::TimeLerper>();
  EXPECT_EQ(game::TimeLerper::Instance(), second);
  game::TimeLerper::State()._inst.reset();
}

}  // namespace
