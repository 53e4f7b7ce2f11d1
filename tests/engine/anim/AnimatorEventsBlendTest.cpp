// Clip events and one-dimensional blends.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimRig.h"

using engine::AnimationClipBuilder;
using engine::Animator;
using engine::AnimatorControllerBuilder;
using engine::LogLevel;
using namespace anim_test;

namespace {

// One looping second with events at its start, its middle and its end.
std::unique_ptr<engine::AnimatorController> Ticking(bool loop) {
  AnimationClipBuilder clip("Tick");
  // End sits exactly at the clip's length, so in a looping clip it falls on the same instant as
  // the next pass's Start. That shared instant is where a careless range check would drop or
  // double an event.
  clip.Length(1.0f).Loop(loop).Event(0.0f, "Start").Event(0.5f, "Middle").Event(1.0f, "End");
  return AnimatorControllerBuilder("tick").Float("Blend").Clip(clip).State("Tick", "Tick").Build();
}

// Counts handler calls by event name. Reading a name with operator[] inserts it at 0, so an event
// that never fired reads as 0 rather than failing.
struct Counter : engine::Component {
  std::map<std::string, int> counts;
  void Listen(Animator* a) {
    // The name is captured by value and points to a string literal, so it outlives the loop. The
    // last argument makes this component the handlers' owner, which ties them to its lifetime.
    for (const char* name : {"Start", "Middle", "End"})
      a->AddEventHandler(
          name, [this, name] { ++counts[name]; }, this);
  }
};

TEST(AnimatorEventsTest, EachEventFiresOncePerPassWhateverTheSteps) {
  // Every plan covers 3.25 passes: Start at 0, 1, 2, 3; Middle at 0.5, 1.5, 2.5; End at 1, 2, 3.
  const struct {
    const char* name;
    // Seconds given to Advance, adding up to 3.25 in each plan. The uneven one runs 0.3, 0.5,
    // 0.501, 1.201, 1.25, 2.75, 3.25, so it lands on Middle and then takes a tiny step away from
    // it.
    std::vector<float> steps;
  } plans[] = {
      {"small steps", std::vector<float>(195, 1.0f / 60.0f)},
      {"uneven steps", {0.3f, 0.2f, 0.001f, 0.7f, 0.049f, 1.5f, 0.5f}},
      {"one step over a whole pass", {1.6f, 1.65f}},
      {"exactly on the events", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f}},
  };
  for (const auto& plan : plans) {
    SCOPED_TRACE(plan.name);
    // A fresh world per plan starts both the clock and the counts at zero.
    vorn_test::TestWorld tw;
    Rig rig(tw, Ticking(true));
    auto* counter = rig.root->AddComponent<Counter>();
    counter->Listen(rig.animator);
    // Advance is called directly instead of running world frames, so the clock sees exactly the
    // listed steps.
    for (float dt : plan.steps) rig.animator->Advance(dt);
    // Four rather than three, because the very first step must include its own starting instant,
    // 0.
    EXPECT_EQ(counter->counts["Start"], 4);
    EXPECT_EQ(counter->counts["Middle"], 3);
    EXPECT_EQ(counter->counts["End"], 3);
  }
}

TEST(AnimatorEventsTest, SpeedChangesNeitherSkipNorRepeatEvents) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Ticking(true));
  auto* counter = rig.root->AddComponent<Counter>();
  counter->Listen(rig.animator);
  // The clock reaches about 3, 3.5, 3.5, 10.5 and 11.7 passes after each speed. Speed 0 therefore
  // holds it for 20 frames right around a Middle event, which must not fire again.
  const float speeds[] = {3.0f, 0.5f, 0.0f, 7.0f, 1.2f};
  // 20 frames of 1/20 s at each speed: 3 + 0.5 + 0 + 7 + 1.2 = 11.7 passes.
  for (float s : speeds) {
    rig.animator->speed = s;
    for (int i = 0; i < 20; ++i) rig.animator->Advance(0.05f);
  }
  // In 11.7 passes Start falls at 0 to 11 (12 times), Middle at 0.5 to 11.5 (12 times) and End at
  // 1 to 11 (11 times).
  EXPECT_EQ(counter->counts["Start"], 12);
  EXPECT_EQ(counter->counts["Middle"], 12);
  EXPECT_EQ(counter->counts["End"], 11);
}

TEST(AnimatorEventsTest, NonLoopingClipFiresItsEventsOnce) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Ticking(false));
  auto* counter = rig.root->AddComponent<Counter>();
  counter->Listen(rig.animator);
  tw.Seconds(3.0);
  // Comparing whole maps also catches an unexpected key. The clip is one second long, so the two
  // further seconds must add nothing.
  EXPECT_EQ(counter->counts, (std::map<std::string, int>{{"End", 1}, {"Middle", 1}, {"Start", 1}}));
}

TEST(AnimatorEventsTest, AClockRunForThousandsOfPassesStillFiresEachEventOncePerPass) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Ticking(true));
  auto* counter = rig.root->AddComponent<Counter>();
  counter->Listen(rig.animator);
  // 10000 passes in quarter passes: past the point where the clock is moved back.
  for (int i = 0; i < 40000; ++i) rig.animator->Advance(0.25f);
  // A quarter is exact in binary, so the run ends precisely on pass 10000. That instant is both
  // the 10000th End and the Start of one more pass, hence the extra Start.
  EXPECT_EQ(counter->counts["Start"], 10001);
  EXPECT_EQ(counter->counts["Middle"], 10000);
  EXPECT_EQ(counter->counts["End"], 10000);
  // After 10000 passes, a reading under 8192 shows that the clock was moved back without
  // disturbing the counts above.
  EXPECT_LT(rig.animator->normalizedTime(), 8192.0f);
}

TEST(AnimatorEventsTest, ALongExitTimeOnceReachedStaysReachedAsTheClockRunsOn) {
  vorn_test::TestWorld tw;
  auto controller = AnimatorControllerBuilder("late")
                        .Bool("Go")
                        .Clip(HoldX("Loop", 1.0f))
                        .Clip(HoldX("After", 2.0f))
                        .State("Loop", "Loop")
                        .State("After", "After")
                        .Transition("Loop", "After", {engine::when::True("Go")}, {.exitTime = 3000})
                        .Build();
  Rig rig(tw, std::move(controller));
  // The exit time of 3000 passes is crossed long before Go is set, and the clock is moved back
  // later in the run.
  for (int i = 0; i < 40000; ++i) rig.animator->Advance(0.25f);  // 10000 passes
  // Reaching the exit time is not enough on its own: the condition on Go still holds the
  // transition.
  EXPECT_TRUE(rig.animator->IsInState("Loop"));
  rig.animator->SetBool("Go", true);
  rig.animator->Advance(0.25f);
  EXPECT_TRUE(rig.animator->IsInState("After"));
}

TEST(AnimatorEventsTest, AbsurdSpeedsKeepTheClockThePoseAndTheEventsInBounds) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float speed;
    // Whether the event is expected to fire at all at this speed; NaN and minus infinity must fire
    // none.
    bool moves;
  } cases[] = {
      {"3e38", 3e38f, true}, {"infinite", inf, true}, {"NaN", nan, false}, {"-inf", -inf, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    vorn_test::TestWorld tw;
    AnimationClipBuilder clip("Swing");
    // The clip reuses the name Start, at its middle, because Counter listens only for its three
    // fixed names.
    clip.Length(0.5f)
        .Loop()
        .Curve("Box", "position", {{0, {0, 0, 0}}, {0.25f, {1, 2, 3}}, {0.5f, {0, 0, 0}}}, "cubic")
        .Curve("Box", "rotation", {{0, {0, 0, 0}}, {0.5f, {0, 90, 0}}})
        .Event(0.25f, "Start");
    Rig rig(tw, AnimatorControllerBuilder("swing").Clip(clip).State("Swing", "Swing").Build());
    auto* counter = rig.root->AddComponent<Counter>();
    counter->Listen(rig.animator);
    rig.animator->speed = c.speed;
    // The largest number of Start events fired within a single frame.
    int most = 0;
    for (int frame = 0; frame < 60; ++frame) {
      const int before = counter->counts["Start"];
      tw.Frame();
      most = std::max(most, counter->counts["Start"] - before);
      const glm::vec3 p = rig.box->transform()->localPosition();
      const glm::quat q = rig.box->transform()->localRotation();
      // ASSERT leaves the whole test at the first bad frame, since a clock or pose that is no
      // longer finite would fail every later frame too.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << frame;
      ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.y)) << frame;
      ASSERT_TRUE(std::isfinite(rig.animator->normalizedTime())) << frame;
    }
    // A frame fires an event a bounded number of times however many passes it spans.
    EXPECT_LE(most, 65);
    EXPECT_EQ(counter->counts["Start"] > 0, c.moves);
  }
}

TEST(AnimatorEventsTest, HandlersOfADestroyedOwnerAreDroppedAndMissingOnesWarnedOnce) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Ticking(true));
  // The listener is a separate object, so destroying it leaves the animator and its clock running.
  auto* listener = tw.New("Listener");
  auto* counter = listener->AddComponent<Counter>();
  counter->Listen(rig.animator);
  int calls = 0;
  // This handler has no owner, so it must survive the listener's destruction and keep Middle from
  // being warned about.
  rig.animator->AddEventHandler("Middle", [&calls] { ++calls; });
  tw.Seconds(1.0);
  EXPECT_EQ(counter->counts["Middle"], 1);
  engine::Destroy(listener);
  tw.Seconds(2.0);  // Start and End now have nobody
  // Middle falls at 0.5, 1.5 and 2.5 in the three seconds. The local count is read here because
  // counter went away with its object.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Start'"), 1);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'End'"), 1);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'Middle'"), 0);
}

TEST(AnimatorEventsTest, AHandlerMayRemoveItselfWhileEventsFire) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Ticking(true));
  int calls = 0;
  // The id exists only once AddEventHandler has returned, so the lambda captures the variable by
  // reference and reads it when the event fires.
  int id = 0;
  id = rig.animator->AddEventHandler("Middle", [&] {
    ++calls;
    rig.animator->RemoveEventHandler(id);
  });
  tw.Seconds(3.0);
  // Three passes would give three calls if the removal had no effect.
  EXPECT_EQ(calls, 1);
}

// Blend over "Blend": Low holds x at 0 (events "Low"), Mid at 4, High at 10.
std::unique_ptr<engine::AnimatorController> Blended(float midThreshold) {
  AnimationClipBuilder low = HoldX("Low", 0.0f);
  low.Event(0.5f, "Low");
  AnimationClipBuilder high = HoldX("High", 10.0f, 2.0f);
  // The children are listed out of threshold order on purpose: the blend has to order them by
  // threshold itself.
  return AnimatorControllerBuilder("blend")
      .Float("Blend")
      .Clip(low)
      .Clip(HoldX("Mid", 4.0f))
      .Clip(high)
      .BlendState("Move", "Blend", {{"High", 1.0f}, {"Low", 0.0f}, {"Mid", midThreshold}})
      .Build();
}

TEST(AnimatorBlendTest, WeightsFollowTheParameterBetweenThresholds) {
  const struct {
    float mid;  // threshold of Mid; at 2 it sits past High and so never weighs in between
    float blend;
    // Expected x, mixed from the two neighbouring thresholds: with Mid at 2, blend 1.5 is halfway
    // from High to Mid, (10 + 4) / 2 = 7. Outside the thresholds the nearest end holds, so -1
    // gives Low's 0.
    float x;
  } cases[] = {
      {2.0f, -1.0f, 0.0f}, {2.0f, 0.0f, 0.0f},  {2.0f, 0.5f, 5.0f},
      {2.0f, 1.0f, 10.0f}, {2.0f, 1.5f, 7.0f},  {0.5f, 0.25f, 2.0f},
      {0.5f, 0.5f, 4.0f},  {0.5f, 0.75f, 7.0f}, {0.5f, 3.0f, 10.0f},
  };
  for (auto c : cases) {
    SCOPED_TRACE("mid " + std::to_string(c.mid) + ", blend " + std::to_string(c.blend));
    vorn_test::TestWorld tw;
    Rig rig(tw, Blended(c.mid));
    rig.animator->SetFloat("Blend", c.blend);
    tw.Frame();
    EXPECT_NEAR(rig.x(), c.x, 1e-4f);
  }
}

TEST(AnimatorBlendTest, LengthIsTheWeightedLengthAndSilentChildrenFireNothing) {
  vorn_test::TestWorld tw;
  Rig rig(tw, Blended(2.0f));
  int lows = 0;
  rig.animator->AddEventHandler("Low", [&lows] { ++lows; });
  rig.animator->SetFloat("Blend", 0.5f);  // Low (1 s) and High (2 s) equally
  tw.Frame();
  // Half of 1 s plus half of 2 s is 1.5 s.
  EXPECT_NEAR(rig.animator->currentStateLength(), 1.5f, 1e-5f);
  tw.Seconds(1.5);
  // Low's event comes once per pass of the blend, at its half. On a one-second clock of its own,
  // Low would have reached it at 0.5 s and 1.5 s and counted 2.
  EXPECT_EQ(lows, 1);
  rig.animator->SetFloat("Blend", 1.0f);  // High only: Low weighs nothing
  // Four seconds are two passes of High, so Low's event time is crossed twice with Low at zero
  // weight.
  tw.Seconds(4.0);
  EXPECT_EQ(lows, 1);
}

}  // namespace
