// Timed routines: their waits, their owners, and delayed calls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using engine::Component;
using engine::Routine;
using vorn_test::TestWorld;

namespace {

// A component whose routines write what happened, with the frame it happened in.
class Runner : public Component {
 public:
  // Each entry reads "name@frame", in the order things happened, so one vector shows both the
  // order and the timing.
  std::vector<std::string> log;
  void Mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
  }

  // The body runs inside StartCoroutine as far as the wait, so "begin" carries the frame number
  // current at the start.
  Routine Seconds(double s) {
    Mark("begin");
    co_await engine::WaitForSeconds{s};
    Mark("scaled");
  }
  Routine Realtime(double s) {
    co_await engine::WaitForSecondsRealtime{s};
    Mark("real");
  }
  Routine Frames() {
    co_await engine::NextFrame{};
    Mark("next");
    co_await engine::NextFrame{};
    Mark("next");
  }
  Routine EndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    Mark("eof");
  }
  Routine FixedSteps(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::WaitForFixedUpdate{};
      // The step number is part of the name, so a test can ask for each step by itself, as in
      // Count("step2").
      Mark("step" + std::to_string(engine::Time::fixedStepCount()));
    }
  }
  Routine Child() {
    Mark("child-begin");
    co_await engine::WaitForSeconds{0.1};
    Mark("child-end");
  }
  // The child is awaited directly and not started on its own, so its waits also hold up the
  // parent.
  Routine Parent() {
    co_await Child();
    Mark("parent-after-child");
  }
  // This loop has no way out, so it ends when it is stopped or its owner goes. It waits before it
  // marks, so starting it adds no "tick".
  Routine Forever() {
    for (;;) {
      co_await engine::NextFrame{};
      Mark("tick");
    }
  }
  Routine StopsItself() {
    Mark("before");
    // The call stops the very routine that is running it. The body still goes on to the next
    // co_await, and from there it is not resumed.
    StopAllCoroutines();
    co_await engine::NextFrame{};
    Mark("never");
  }

  void Update() override { Mark("update"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    // The added "@" makes the whole name match: "step1" counts "step1@1" but would not count
    // "step10@4". Searching backwards from position 0 tests just the start of the entry.
    for (auto& e : log) n += e.rfind(prefix + "@", 0) == 0 ? 1 : 0;
    return n;
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Runner* NewRunner() { return tw.New("runner")->AddComponent<Runner>(); }
  TestWorld tw;
};

TEST_F(RoutineTest, ScaledWaitEndsAfterItsTimeAndRunsToFirstWaitAtOnce) {
  Runner* r = NewRunner();
  r->StartCoroutine(r->Seconds(1.0));
  EXPECT_EQ(r->Count("begin"), 1) << "a routine runs up to its first wait when started";
  // 59 frames come to about 0.983 s, just short of the wait.
  tw.Frames(59);
  EXPECT_EQ(r->Count("scaled"), 0);
  tw.Frame();
  EXPECT_EQ(r->Count("scaled"), 1) << "60 frames of 1/60 s make one second";
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealTime) {
  Runner* r = NewRunner();
  r->StartCoroutine(r->Seconds(0.5));
  r->StartCoroutine(r->Realtime(0.5));
  engine::Time::SetTimeScale(0.0f);
  // Two seconds pass in real time and none in scaled time, so just the 0.5 s real-time wait can
  // end.
  tw.Seconds(2.0);
  EXPECT_EQ(r->Count("scaled"), 0);
  EXPECT_EQ(r->Count("real"), 1);
  EXPECT_EQ(engine::Time::fixedStepCount(), 0u) << "no physics steps at time scale 0";
  engine::Time::SetTimeScale(1.0f);
  // None of the scaled wait had been used up, so it needs its full 0.5 s from here.
  tw.Seconds(0.55);
  EXPECT_EQ(r->Count("scaled"), 1);
}

TEST_F(RoutineTest, SlowMotionStretchesScaledWaits) {
  Runner* r = NewRunner();
  engine::Time::SetTimeScale(0.5f);
  r->StartCoroutine(r->Seconds(0.5));
  // At half speed a scaled wait of 0.5 s takes 1.0 s: 0.95 s gives 0.475 scaled seconds, and the
  // next 0.1 s brings that to 0.525.
  tw.Seconds(0.95);
  EXPECT_EQ(r->Count("scaled"), 0);
  tw.Seconds(0.1);
  EXPECT_EQ(r->Count("scaled"), 1);
}

TEST_F(RoutineTest, NextFrameResumesAfterUpdateOfTheFollowingFrame) {
  Runner* r = NewRunner();
  tw.Frame();  // frame 1: Start and first Update
  r->StartCoroutine(r->Frames());
  tw.Frame();  // frame 2
  tw.Frame();  // frame 3
  // "next@2" stands after "update@2": the routine resumes after Update in the same frame. The
  // second wait begins in frame 2, so it ends in frame 3 and not at once.
  const std::vector<std::string> expected = {"update@1", "update@2", "next@2", "update@3",
                                             "next@3"};
  EXPECT_EQ(r->log, expected);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  Runner* r = NewRunner();
  tw.Frame();
  // Started between two frames, so the first end of frame to come is that of frame 2, after its
  // Update.
  r->StartCoroutine(r->EndOfFrame());
  tw.Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"update@1", "update@2", "eof@2"}));
}

TEST_F(RoutineTest, FixedUpdateWaitResumesAfterEachPhysicsStep) {
  Runner* r = NewRunner();
  r->StartCoroutine(r->FixedSteps(3));
  // A frame of 0.05 s holds two steps of 0.02 s.
  tw.Frame(0.05f);
  EXPECT_EQ(r->Count("step1"), 1);
  EXPECT_EQ(r->Count("step2"), 1);
  EXPECT_EQ(r->Count("step3"), 0);
  // One more step is enough for the third pass of the loop, after which the routine is done.
  tw.Frame(0.02f);
  EXPECT_EQ(r->Count("step3"), 1);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEndFirst) {
  Runner* r = NewRunner();
  r->StartCoroutine(r->Parent());
  // Starting the parent runs straight into the child, up to the child's own wait of 0.1 s.
  EXPECT_EQ(r->Count("child-begin"), 1);
  tw.Seconds(0.2);
  ASSERT_EQ(r->Count("child-end"), 1);
  EXPECT_EQ(r->Count("parent-after-child"), 1);
  // The frame numbers are not known here, so the entries are found by how they begin. The counts
  // checked above show that both are present, and comparing the iterators then compares their
  // places in the log.
  auto end = std::find_if(r->log.begin(), r->log.end(),
                          [](auto& e) { return e.rfind("child-end", 0) == 0; });
  auto after = std::find_if(r->log.begin(), r->log.end(),
                            [](auto& e) { return e.rfind("parent-after", 0) == 0; });
  EXPECT_LT(end, after);
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
  struct Case {
    const char* name;
    void (*end)(Runner*);
    // True where the routine outlives the action; where it is false, switching the objects on
    // again must not bring the routine back.
    bool resumesAfterReactivation;
  };
  const Case cases[] = {
      {"deactivated", [](Runner* r) { r->gameObject()->SetActive(false); }, false},
      {"parent deactivated",
       [](Runner* r) { r->transform()->parent()->gameObject()->SetActive(false); }, false},
      {"destroyed", [](Runner* r) { engine::Destroy(r->gameObject()); }, false},
      {"stop all", [](Runner* r) { r->StopAllCoroutines(); }, false},
      // Disabling the component alone does not stop its routines.
      {"component disabled", [](Runner* r) { r->SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a world of its own, so objects and routines of one case cannot touch the next.
    TestWorld tw2;
    auto* parent = tw2.New("parent");
    auto* r = tw2.New("runner", parent->transform())->AddComponent<Runner>();
    engine::RoutineHandle h = r->StartCoroutine(r->Forever());
    tw2.Frames(2);
    const int ticks = r->Count("tick");
    EXPECT_GT(ticks, 0);
    // The plain pointer cannot tell whether the component still exists. This reference turns false
    // once it is destroyed, and r must not be used after that.
    engine::Ref<Runner> alive(r);
    c.end(r);
    tw2.Frames(3);
    if (!alive) {
      EXPECT_FALSE(h.running());
      continue;
    }
    EXPECT_EQ(h.running(), c.resumesAfterReactivation);
    // Both objects are switched on whichever case ran, which undoes either deactivation. The
    // disabled component stays disabled.
    parent->SetActive(true);
    r->gameObject()->SetActive(true);
    tw2.Frames(2);
    // Five frames have passed since the action. The last two alone could add no more than two
    // ticks, so a count above ticks + 2 means the routine also ran during the three frames before
    // reactivation.
    EXPECT_EQ(r->Count("tick") > ticks + 2, c.resumesAfterReactivation);
  }
}

TEST_F(RoutineTest, StopByHandleAndSelfStop) {
  Runner* r = NewRunner();
  auto a = r->StartCoroutine(r->Forever());
  // Stopped before a frame has passed, so the loop has not reached its first "tick".
  r->StopCoroutine(a);
  EXPECT_FALSE(a.running());
  r->StartCoroutine(r->StopsItself());
  tw.Frames(3);
  EXPECT_EQ(r->Count("tick"), 0);
  EXPECT_EQ(r->Count("before"), 1);
  EXPECT_EQ(r->Count("never"), 0);
  // Neither way of stopping may leave an entry behind in the world's count.
  EXPECT_EQ(tw.world().runningRoutineCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithAWarning) {
  Runner* r = NewRunner();
  r->gameObject()->SetActive(false);
  auto h = r->StartCoroutine(r->Seconds(0.1));
  // The call still returns a handle, so a caller can learn of the refusal by asking whether it is
  // running.
  EXPECT_FALSE(h.running());
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "inactive"), 1);
}

TEST_F(RoutineTest, InvokeCallsOnceAfterItsDelayUnlessTheOwnerIsGone) {
  Runner* r = NewRunner();
  int calls = 0;
  // The counter is captured by reference and must outlive a pending call. Both calls in this test
  // are settled before it ends.
  r->Invoke([&] { ++calls; }, 0.5f);
  tw.Seconds(0.45);
  EXPECT_EQ(calls, 0);
  tw.Seconds(0.1);
  EXPECT_EQ(calls, 1);
  // A further second, twice the delay, would show a call that repeats.
  tw.Seconds(1.0);
  EXPECT_EQ(calls, 1);

  r->Invoke([&] { ++calls; }, 0.1f);
  // The owner goes before the 0.1 s are over, so the pending call is dropped and the count stays
  // at 1.
  engine::Destroy(r->gameObject());
  tw.Seconds(0.5);
  EXPECT_EQ(calls, 1);
}

}  // namespace
