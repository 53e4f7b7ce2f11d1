// Parameters, transitions, cross-fades, speed, the enabled flag and time modes.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AnimRig.h"
#include "engine/core/Time.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorControllerBuilder;
using engine::LogLevel;
using engine::TransitionOptions;
using namespace anim_test;
namespace when = engine::when;

namespace {

// Idle (x 0) goes to A (x 1) on Num == 1, to B (x 2) on Flag, and from any state to C (x 3) on
// Go. A returns to Idle at the end of its one-second pass; C returns on Num == 0.
std::unique_ptr<AnimatorController> Machine() {
  return AnimatorControllerBuilder("machine")
      .Int("Num")
      .Bool("Flag")
      .Trigger("Go")
      .Float("Blend")
      .Clip(HoldX("Idle", 0))
      .Clip(HoldX("A", 1, 1.0f, false))
      .Clip(HoldX("B", 2))
      .Clip(HoldX("C", 3))
      .State("Idle", "Idle")
      .State("A", "A")
      .State("B", "B")
      .State("C", "C")
      .Transition("Idle", "A", {when::Equals("Num", 1)})
      .Transition("Idle", "B", {when::True("Flag")})
      .Transition("A", "Idle", {}, TransitionOptions{.exitTime = 1.0f})
      .Transition("C", "Idle", {when::Equals("Num", 0)})
      .Transition(AnimatorController::kAnyState, "C", {when::Trigger("Go")})
      .Build();
}

class StateMachineTest : public ::testing::Test {
 protected:
  vorn_test::TestWorld tw;
  Rig rig{tw, Machine()};
  Animator& a = *rig.animator;
};

TEST_F(StateMachineTest, StartsInTheDefaultStateAndWritesItsPose) {
  rig.box->transform()->SetLocalPosition({5, 0, 0});
  tw.Frame();
  EXPECT_EQ(a.GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(rig.x(), 0.0f);
}

// A pose held still writes nothing (the box and what hangs below it stay as they were read),
// yet a move made by other code between frames is still put back.
TEST_F(StateMachineTest, AHeldPoseIsKeptWithoutRewritingIt) {
  engine::Transform* below = tw.New("Below", rig.box->transform())->transform();
  tw.Frame();
  const glm::vec3 seen = below->position();
  const auto version = below->version();
  tw.Frames(3);
  EXPECT_EQ(below->version(), version) << "an unchanged pose moved nothing";
  EXPECT_EQ(below->position(), seen);
  rig.box->transform()->SetLocalPosition({5, 0, 0});
  tw.Frame();
  EXPECT_FLOAT_EQ(rig.x(), 0.0f);
  a.SetInteger("Num", 1);
  tw.Frame();
  EXPECT_FLOAT_EQ(rig.x(), 1.0f);
}

TEST_F(StateMachineTest, IntegerBoolAndTriggerEachFireTheirTransition) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
    float x;
  };
  const Case cases[] = {
      {"int", [](Animator& an) { an.SetInteger("Num", 1); }, "A", 1},
      {"int other value", [](Animator& an) { an.SetInteger("Num", 2); }, "Idle", 0},
      {"bool", [](Animator& an) { an.SetBool("Flag", true); }, "B", 2},
      {"trigger", [](Animator& an) { an.SetTrigger("Go"); }, "C", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.Play("Idle");
    a.SetInteger("Num", 0);
    a.SetBool("Flag", false);
    tw.Frame();
    ASSERT_TRUE(a.IsInState("Idle"));
    c.set(a);
    tw.Frame();
    EXPECT_EQ(a.GetCurrentStateName(), c.state);
    EXPECT_FLOAT_EQ(rig.x(), c.x);
  }
}

TEST_F(StateMachineTest, TriggerIsConsumedByTheTransitionThatFires) {
  tw.Frame();
  a.SetTrigger("Go");
  tw.Frame();
  ASSERT_TRUE(a.IsInState("C"));
  // Num is 0, so C goes straight back to Idle; the spent trigger must not bring it back to C.
  for (int i = 0; i < 6; ++i) {
    tw.Frame();
    EXPECT_TRUE(a.IsInState("Idle")) << "frame " << i;
  }
  // Setting it again fires again, once.
  a.SetTrigger("Go");
  tw.Frame();
  EXPECT_TRUE(a.IsInState("C"));
}

TEST_F(StateMachineTest, AnyStateTransitionDoesNotRestartItsOwnTargetAndKeepsTheTrigger) {
  a.SetInteger("Num", 5);  // holds C
  a.SetTrigger("Go");
  tw.Frame();
  ASSERT_TRUE(a.IsInState("C"));
  tw.Frames(10);
  const float before = a.normalizedTime();
  a.SetTrigger("Go");
  tw.Frame();
  EXPECT_TRUE(a.IsInState("C"));
  EXPECT_GT(a.normalizedTime(), before) << "C restarted";
  // Not consumed: it fires as soon as C is left and Idle is reached.
  a.Play("Idle");
  tw.Frame();
  EXPECT_TRUE(a.IsInState("C"));
}

TEST_F(StateMachineTest, TriggerSetDuringACrossFadeWaitsForItsEnd) {
  a.SetInteger("Num", 5);  // keeps C once it is reached
  tw.Frame();
  a.CrossFade("B", 0.5f);
  tw.Frames(10);
  a.SetTrigger("Go");
  tw.Frames(5);
  EXPECT_EQ(a.GetNextStateName(), "B") << "the running fade was interrupted";
  tw.Frames(15);  // the fade ends; the waiting trigger fires then
  EXPECT_TRUE(a.IsInState("C"));
  tw.Frames(3);
  EXPECT_TRUE(a.IsInState("C"));
}

TEST_F(StateMachineTest, ExitTimeHoldsTheStateUntilItsPassEnds) {
  a.SetInteger("Num", 1);
  tw.Frame();
  ASSERT_TRUE(a.IsInState("A"));
  a.SetInteger("Num", 0);
  tw.Seconds(0.9);
  EXPECT_TRUE(a.IsInState("A")) << a.normalizedTime();
  tw.Seconds(0.15);
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(StateMachineTest, SpeedScalesTimeAndZeroHolds) {
  a.SetInteger("Num", 1);
  tw.Frame();
  a.SetInteger("Num", 0);
  a.speed = 0.0f;
  tw.Seconds(2.0);
  EXPECT_TRUE(a.IsInState("A"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
  a.speed = 2.0f;
  tw.Seconds(0.55);
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(StateMachineTest, CrossFadeWeightsGrowLinearlyOverItsSeconds) {
  tw.Frame();
  a.CrossFade("B", 0.5f);
  EXPECT_EQ(a.GetNextStateName(), "B");
  const struct {
    int frames;
    float weight;
  } checks[] = {{6, 0.2f}, {15, 0.5f}, {24, 0.8f}};
  int done = 0;
  for (auto c : checks) {
    tw.Frames(c.frames - done);
    done = c.frames;
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_NEAR(a.transitionWeight(), c.weight, 1e-4f);
    EXPECT_NEAR(rig.x(), 2.0f * c.weight, 1e-4f);  // Idle 0 → B 2
  }
  tw.Frames(30 - done);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_TRUE(a.IsInState("B"));
  EXPECT_FLOAT_EQ(rig.x(), 2.0f);
}

TEST_F(StateMachineTest, InterruptedCrossFadeStartsFromThePoseShown) {
  a.SetInteger("Num", 5);  // keeps C once it is reached
  tw.Frame();
  a.CrossFade("B", 1.0f);
  tw.Frames(30);
  const float shown = rig.x();
  ASSERT_NEAR(shown, 1.0f, 1e-3f);
  a.CrossFade("C", 1.0f);
  tw.Frame();
  EXPECT_NEAR(rig.x(), shown + (3.0f - shown) / 60.0f, 1e-3f) << "the pose jumped";
  tw.Frames(59);
  EXPECT_TRUE(a.IsInState("C"));
  EXPECT_FLOAT_EQ(rig.x(), 3.0f);
}

TEST_F(StateMachineTest, DisabledAnimatorWritesNothingAndStopsItsClock) {
  tw.Frame();
  a.SetEnabled(false);
  rig.box->transform()->SetLocalPosition({7, 0, 0});
  a.SetBool("Flag", true);
  tw.Frames(30);
  EXPECT_FLOAT_EQ(rig.x(), 7.0f);
  EXPECT_TRUE(a.IsInState("Idle"));
  a.SetEnabled(true);
  tw.Frame();
  EXPECT_TRUE(a.IsInState("B"));
  EXPECT_FLOAT_EQ(rig.x(), 2.0f);
}

TEST_F(StateMachineTest, InactiveObjectWritesNothing) {
  tw.Frame();
  rig.root->SetActive(false);
  rig.box->transform()->SetLocalPosition({7, 0, 0});
  a.SetInteger("Num", 1);
  tw.Frames(10);
  EXPECT_FLOAT_EQ(rig.x(), 7.0f);
}

TEST_F(StateMachineTest, UnscaledModeRunsWhileTimeIsStopped) {
  tw.Frame();
  engine::Time::SetTimeScale(0.0f);
  a.CrossFade("B", 0.5f);
  tw.Seconds(0.25);
  EXPECT_FLOAT_EQ(a.transitionWeight(), 0.0f);
  a.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  tw.Seconds(0.25);
  EXPECT_NEAR(a.transitionWeight(), 0.5f, 1e-3f);
  engine::Time::SetTimeScale(1.0f);
}

// An integer parameter is compared with its threshold rounded to the nearest whole number; a
// float with the threshold as written.
TEST(AnimatorConditions, AnIntegerIsComparedWithTheRoundedThreshold) {
  const struct {
    const char* name;
    bool integer;
    engine::TransitionCondition condition;
    float value;
    bool fires;
  } cases[] = {
      {"int equals 1.6 at 2", true, when::Equals("P", 1.6f), 2, true},
      {"int equals 1.4 at 2", true, when::Equals("P", 1.4f), 2, false},
      {"int greater 1.6 at 2", true, when::Greater("P", 1.6f), 2, false},
      {"int less 2.4 at 2", true, when::Less("P", 2.4f), 2, false},
      {"int not equal 2.4 at 2", true, when::NotEqual("P", 2.4f), 2, false},
      {"float greater 1.6 at 2", false, when::Greater("P", 1.6f), 2, true},
      {"float equals 1.6 at 2", false, when::Equals("P", 1.6f), 2, false},
      {"float less 2.4 at 2", false, when::Less("P", 2.4f), 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vorn_test::TestWorld tw;
    AnimatorControllerBuilder b("conditions");
    if (c.integer) {
      b.Int("P");
    } else {
      b.Float("P");
    }
    Rig rig{tw, b.Clip(HoldX("Idle", 0))
                    .Clip(HoldX("On", 1))
                    .State("Idle", "Idle")
                    .State("On", "On")
                    .Transition("Idle", "On", {c.condition})
                    .Build()};
    if (c.integer) {
      rig.animator->SetInteger("P", static_cast<int>(c.value));
    } else {
      rig.animator->SetFloat("P", c.value);
    }
    tw.Frame();
    EXPECT_EQ(rig.animator->IsInState("On"), c.fires);
  }
}

TEST_F(StateMachineTest, UnknownOrMistypedParameterWarnsOncePerName) {
  a.SetInteger("Nope", 1);
  a.SetInteger("Nope", 2);
  a.SetTrigger("Nope");
  a.SetFloat("Num", 1.0f);  // an integer
  a.SetFloat("Num", 2.0f);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Nope'"), 1);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Num'"), 1);
  EXPECT_EQ(a.GetInteger("Num"), 0) << "a mistyped set changed the value";
  tw.Frame();
  EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(StateMachineTest, UnknownStateIsWarnedAndIgnored) {
  tw.Frame();
  a.CrossFade("Victory", 0.1f);
  a.Play("Victory");
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Victory'"), 1);
  EXPECT_TRUE(a.IsInState("Idle"));
  EXPECT_FALSE(a.IsInTransition());
}

TEST(AnimatorWithoutController, DoesNothingAndWarnsOnce) {
  vorn_test::TestWorld tw;
  auto* go = tw.New("Lonely");
  auto* a = go->AddComponent<Animator>();
  a->SetInteger("Num", 1);
  a->SetInteger("Num", 1);
  a->CrossFade("Victory", 0.1f);
  tw.Frames(3);
  EXPECT_EQ(a->GetCurrentStateName(), "");
  EXPECT_FALSE(a->usable());
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Num'"), 1);
}

}  // namespace

// A pose that samples as the last one did is written again from what was written, without
// sampling: it must still put back what other code moved, and must notice the one instant where
// a curve jumps (two keys at one time: the first holds at that time, the second after it).
TEST(AnimatorHeldPose, IsWrittenAgainAndEndsWhereTheCurvesMove) {
  struct Case {
    const char* name;
    std::vector<engine::AnimationClipBuilder::Key> keys;
    bool loop;
    std::vector<float> xs;  // the box's x after each quarter-second frame
  };
  const Case cases[] = {
      {"one key", {{0.0f, {4, 0, 0}}}, true, {4, 4, 4, 4, 4, 4}},
      {"past its last key", {{0.0f, {0, 0, 0}}, {0.5f, {4, 0, 0}}}, false, {2, 4, 4, 4, 4, 4}},
      {"a jump at a key", {{0.5f, {1, 0, 0}}, {0.5f, {4, 0, 0}}}, false, {1, 1, 4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    vorn_test::TestWorld tw;
    engine::AnimationClipBuilder clip("Clip");
    clip.Length(1.0f).Loop(c.loop).Curve("Box", "position", c.keys);
    Rig rig{tw, engine::AnimatorControllerBuilder("held").Clip(clip).State("S", "Clip").Build()};
    for (size_t i = 0; i < c.xs.size(); ++i) {
      // Other code moves the box between frames; the animator puts it back.
      if (i >= 3) rig.box->transform()->SetLocalPosition({9, 0, 0});
      tw.Frame(0.25f);
      EXPECT_FLOAT_EQ(rig.x(), c.xs[i]) << c.name << ", frame " << i;
    }
  }
}
