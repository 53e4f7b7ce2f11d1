// The pointer layer and the seeded random numbers.
#include <set>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using engine::Input;
using vorn_test::TestWorld;

namespace {

TEST(InputTest, PressHoldReleaseAcrossFrames) {
  TestWorld tw;
  // Injecting only queues the event. Input's getters change when the world runs a frame, so each
  // group of checks below comes after a Frame call.
  Input::InjectPointerDown({10, 20});
  EXPECT_FALSE(Input::GetMouseButton()) << "events wait for the next frame";
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
  Input::InjectPointerMove({30, 40});
  tw.Frame();
  // The Down and Up getters report edges and are cleared by the next frame, while GetMouseButton
  // reports the held state and stays true through a plain move.
  EXPECT_FALSE(Input::GetMouseButtonDown()) << "pressed for one frame only";
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), glm::vec2(30, 40));
  Input::InjectPointerUp({30, 40});
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  // A tap within one frame shows both edges in that frame.
  Input::InjectPointerDown({1, 1});
  // The button is up both before and after this frame, so comparing the held state of two frames
  // would miss the tap. The edges have to come from the events themselves.
  Input::InjectPointerUp({1, 1});
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
}

TEST(InputTest, ANestedWorldHasAPointerOfItsOwn) {
  TestWorld outer;
  Input::InjectPointerDown({10, 20});
  outer.Frame();
  {
    // The same static Input calls now answer for the inner world. The block ends its lifetime
    // before the outer world runs again.
    TestWorld inner;
    EXPECT_FALSE(Input::GetMouseButton()) << "the outer world's press";
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.0f));
    Input::InjectKeyDown(engine::Key('p'));
    inner.Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::Key('p')));
  }
  outer.Frame();
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 20));
  EXPECT_FALSE(Input::GetKey(engine::Key('p'))) << "the inner world's key";
}

TEST(InputTest, OnlyTheFirstFingerDrivesThePointer) {
  TestWorld tw;
  Input::InjectFingerDown(7, {100, 100});
  tw.Frame();
  // Finger 8 lands and moves while finger 7 is still down: both are counted as touches, but the
  // pointer stays at finger 7's 100, 100.
  Input::InjectFingerDown(8, {400, 400});
  Input::InjectFingerMove(8, {450, 450});
  tw.Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 100));
  EXPECT_FALSE(Input::GetMouseButtonDown()) << "a second finger is no new press";
  Input::InjectFingerUp(8, {450, 450});
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButton()) << "lifting the second finger releases nothing";
  Input::InjectFingerMove(7, {120, 130});
  Input::InjectFingerUp(7, {120, 130});
  tw.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 130));
}

TEST(InputTest, KeysPressedThisFrame) {
  TestWorld tw;
  Input::InjectKeyDown(engine::Key('r'));
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyDown(engine::Key('r')));
  tw.Frame();
  EXPECT_FALSE(Input::GetKeyDown(engine::Key('r')));
  EXPECT_TRUE(Input::GetKey(engine::Key('r')));
  Input::InjectKeyUp(engine::Key('r'));
  tw.Frame();
  EXPECT_TRUE(Input::GetKeyUp(engine::Key('r')));
}

TEST(RandomTest, RangesAndRepeatability) {
  engine::Random::InitState(42);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The whole-number range leaves out its upper end, so 2 to 7 yields 2, 3, 4, 5 or 6. The float
    // overload below may return either end.
    const int v = engine::Random::Range(2, 7);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 7);
    seen.insert(v);
    if (i < 20) first.push_back(v);
    const float f = engine::Random::Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(seen.size(), 5u) << "every whole number of the range comes up";
  EXPECT_EQ(engine::Random::Range(3, 3), 3) << "an empty range gives its minimum";
  engine::Random::InitState(42);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(engine::Random::Range(2, 7), first[static_cast<size_t>(i)]);
    // The result is dropped, but the call must stay: the first pass drew a float after each whole
    // number, and the replay has to make the same calls in the same order.
    engine::Random::Range(-1.5f, 2.5f);
  }
}

}  // namespace
