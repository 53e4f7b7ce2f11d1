// Curve sampling, and how clips find and write what they animate.
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimRig.h"
#include "engine/anim/AnimationClip.h"

using engine::AnimationClip;
using engine::AnimatorControllerBuilder;
using engine::Json;
using engine::LogLevel;
using namespace anim_test;

namespace {

// A refused record fails the test here with the reader's reason, and the caller then goes on with
// an empty clip. EXPECT is used because gtest's ASSERT macros return without a value, which a
// function with a result cannot do.
AnimationClip ReadClip(const Json& record) {
  std::string why;
  auto clip = AnimationClip::FromJson(record, "clip", &why);
  EXPECT_TRUE(clip.has_value()) << why;
  return clip.value_or(AnimationClip{});
}

Json OneCurve(const char* property, const char* interpolation, Json keys) {
  return Json{{"curves", Json::array({Json{{"path", "Box"},
                                           {"property", property},
                                           {"interpolation", interpolation},
                                           {"keys", std::move(keys)}}})}};
}

TEST(AnimationCurveTest, SamplesEachInterpolationBetweenAndBeyondItsKeys) {
  // Keys given out of order on purpose: reading sorts them.
  const Json keys =
      Json::array({Json{{"t", 2}, {"v", 4}}, Json{{"t", 0}, {"v", 0}}, Json{{"t", 1}, {"v", 2}}});
  // Sorted, the keys are (0, 0), (1, 2) and (2, 4). Linear is then v = 2t between them, so 1.5
  // gives 3, and it holds 0 before the first key and 4 after the last. Step keeps the value of the
  // last key reached: still 0 at 0.99, and 2 from exactly 1.0 on.
  const struct {
    const char* interpolation;
    float time;
    float expected;
  } cases[] = {
      {"linear", -1.0f, 0.0f},
      {"linear", 0.5f, 1.0f},
      {"linear", 1.5f, 3.0f},
      {"linear", 9.0f, 4.0f},
      {"step", 0.99f, 0.0f},
      {"step", 1.0f, 2.0f},
      {"step", 1.5f, 2.0f},
      // Cubic with tangents from the neighbours: slope 2 at the middle key, flat ends. At the
      // middle of the first segment that is h01·2 + h11·2 = 1 - 0.25.
      {"cubic", 0.5f, 0.75f},
      {"cubic", 1.0f, 2.0f},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.interpolation) + " at " + std::to_string(c.time));
    AnimationClip clip = ReadClip(OneCurve("alpha", c.interpolation, keys));
    ASSERT_EQ(clip.curves.size(), 1u);
    EXPECT_NEAR(clip.curves[0].Evaluate(c.time).x, c.expected, 1e-5f);
  }
}

// No key holds 0, so a result that merely falls back to zero would fail. Not-a-number must give
// the first key's value, while infinite or huge times give the value at the end they lie towards,
// whatever the interpolation.
TEST(AnimationCurveTest, AnyTimeGivesAValueOfTheCurve) {
  const Json keys =
      Json::array({Json{{"t", 0}, {"v", 1}}, Json{{"t", 1}, {"v", 2}}, Json{{"t", 2}, {"v", 3}}});
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float time;
    float expected;
  } times[] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f},
               {inf, 3.0f},
               {-inf, 1.0f},
               {3e38f, 3.0f},
               {-3e38f, 1.0f}};
  for (const char* interpolation : {"linear", "step", "cubic"}) {
    AnimationClip clip = ReadClip(OneCurve("alpha", interpolation, keys));
    for (auto t : times) {
      SCOPED_TRACE(std::string(interpolation) + " at " + std::to_string(t.time));
      EXPECT_EQ(clip.curves[0].Evaluate(t.time).x, t.expected);
    }
  }
  AnimationClip turn = ReadClip(
      OneCurve("rotation", "linear",
               Json::array({Json{{"t", 0}, {"v", {0, 0, 0}}}, Json{{"t", 1}, {"v", {0, 90, 0}}}})));
  const glm::vec4 q = turn.curves[0].Evaluate(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
}

TEST(AnimationCurveTest, RotationKeysInDegreesSlerpBetweenThem) {
  AnimationClip clip = ReadClip(
      OneCurve("rotation", "linear",
               Json::array({Json{{"t", 0}, {"v", {0, 0, 0}}}, Json{{"t", 1}, {"v", {0, 90, 0}}}})));
  const glm::quat half = engine::Vec4ToQuat(clip.curves[0].Evaluate(0.5f));
  const glm::vec3 euler = engine::EulerFromQuat(half);
  EXPECT_NEAR(euler.y, 45.0f, 1e-3f);
  // The plain mean of the two end quaternions, (0, 0, 0, 1) and (0, 0.707, 0, 0.707), is (0,
  // 0.354, 0, 0.854). It stands for the same 45 degree turn but has length 0.924, so the length is
  // checked beside the angle.
  EXPECT_NEAR(glm::length(glm::vec4(half.x, half.y, half.z, half.w)), 1.0f, 1e-5f);
}

// ClipTime takes time as a multiple of the clip's length and gives seconds. With a length of 2,
// looping turns 1.25 into 0.25 of the clip, which is 0.5 s; without looping 1.25 is cut to 1,
// which is the end at 2 s.
TEST(AnimationCurveTest, LoopingClipsWrapTimeAndOthersClampIt) {
  AnimationClip clip;
  clip.length = 2.0f;
  clip.loop = true;
  EXPECT_FLOAT_EQ(clip.ClipTime(1.25f), 0.5f);
  clip.loop = false;
  EXPECT_FLOAT_EQ(clip.ClipTime(1.25f), 2.0f);
  EXPECT_FLOAT_EQ(clip.ClipTime(0.25f), 0.5f);
  // Times that are not numbers, or too big to hold a fraction, stay inside the clip.
  const float inf = std::numeric_limits<float>::infinity();
  for (bool loop : {true, false}) {
    clip.loop = loop;
    for (float t : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3e38f}) {
      SCOPED_TRACE(std::to_string(t) + (loop ? " looping" : ""));
      const float time = clip.ClipTime(t);
      // Both comparisons are false for not-a-number, so such a result fails here too. The end
      // itself is allowed, looping or not.
      EXPECT_TRUE(time >= 0.0f && time <= clip.length) << time;
    }
  }
}

TEST(AnimationClipRecordTest, LengthDefaultsToTheLastKeyOrEvent) {
  AnimationClip clip = ReadClip(Json{
      {"curves", Json::array({Json{{"property", "scale"},
                                   {"keys", Json::array({Json{{"t", 0}, {"v", {1, 1, 1}}},
                                                         Json{{"t", 0.5}, {"v", {2, 2, 2}}}})}}})},
      {"events", Json::array({Json{{"time", 0.75}, {"name", "Hit"}}})}});
  EXPECT_FLOAT_EQ(clip.length, 0.75f);
}

// A UI-like component that takes animated colour and refuses everything else.
class Tint : public engine::Component {
 public:
  glm::vec4 color{1.0f};
  int writes = 0;
  bool ApplyAnimatedProperty(std::string_view property, std::span<const float> v) override {
    if (property != "color" || v.size() != 4) return false;
    color = {v[0], v[1], v[2], v[3]};
    ++writes;
    return true;
  }
};
class Other : public engine::Component {};

class ClipBindingTest : public ::testing::Test {
 protected:
  vorn_test::TestWorld tw;
};

TEST_F(ClipBindingTest, CurvesWriteTheObjectsTheirPathsName) {
  AnimationClipBuilder clip("Pose");
  clip.Length(1.0f)
      .Curve("Arm/Hand", "position", {{0, {0, 0, 0}}, {1, {2, 4, 6}}})
      .Curve("Arm", "rotation", {{0, {0, 0, 0}}, {1, {0, 0, 90}}})
      .Curve("", "scale", {{0, {1, 1, 1}}, {1, {3, 3, 3}}})
      .Curve("Arm/Hand/Glow", "active", {{0, {0}}, {0.4f, {1}}})
      .Curve("Arm/Hand", "color", {{0, {0, 0, 0, 0}}, {1, {1, 0.5f, 0.25f, 1}}});
  auto controller = AnimatorControllerBuilder("pose").Clip(clip).State("Pose", "Pose").Build();
  ASSERT_TRUE(controller);

  auto* root = tw.New("Root");
  auto* arm = tw.New("Arm", root->transform());
  auto* hand = tw.New("Hand", arm->transform());
  auto* glow = tw.New("Glow", hand->transform());
  // Other comes before Tint on the same object, so the search for a component that takes the
  // colour must not stop at the first one that does not.
  hand->AddComponent<Other>();
  auto* tint = hand->AddComponent<Tint>();
  auto* a = root->AddComponent<engine::Animator>();
  a->SetController(controller.get());

  tw.Frame();
  // Glow is inactive from here on, yet the animator must go on reaching it, or the key at 0.4 s
  // could never switch it back on.
  EXPECT_FALSE(glow->activeSelf()) << "the active flag follows its first key";
  tw.Frames(29);  // half way
  // The first frame and these 29 make 30, or 0.5 s of the one-second clip, so the linear curves
  // stand half way: y from 0 to 4 gives 2, 0 to 90 degrees gives 45, scale 1 to 3 gives 2, and
  // green 0 to 0.5 gives 0.25.
  EXPECT_NEAR(hand->transform()->localPosition().y, 2.0f, 1e-3f);
  EXPECT_NEAR(engine::EulerFromQuat(arm->transform()->localRotation()).z, 45.0f, 1e-2f);
  EXPECT_NEAR(root->transform()->localScale().x, 2.0f, 1e-3f);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_NEAR(tint->color.y, 0.25f, 1e-3f);
  EXPECT_NEAR(tint->color.w, 0.5f, 1e-3f);
  EXPECT_EQ(tint->writes, 30);
}

TEST_F(ClipBindingTest, StateThatLeavesATargetAloneReturnsItToRest) {
  auto controller = AnimatorControllerBuilder("rest")
                        .Trigger("Go")
                        .Clip(HoldX("Moved", 5))
                        .Clip(AnimationClipBuilder("Empty").Length(1))
                        .State("Moved", "Moved")
                        .State("Empty", "Empty")
                        .Transition("Moved", "Empty", {engine::when::Trigger("Go")})
                        .Build();
  ASSERT_TRUE(controller);
  auto* root = tw.New("Rig");
  auto* box = tw.New("Box", root->transform());
  // Set before the controller is attached, so (1, 2, 3) is the pose to return to. The Moved clip
  // writes (5, 0, 0), which changes all three axes, so the whole vector is compared at the end.
  box->transform()->SetLocalPosition({1, 2, 3});
  auto* a = root->AddComponent<engine::Animator>();
  a->SetController(controller.get());
  tw.Frame();
  EXPECT_FLOAT_EQ(box->transform()->localPosition().x, 5.0f);
  a->SetTrigger("Go");
  tw.Frame();
  EXPECT_EQ(box->transform()->localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(ClipBindingTest, CrossFadeBetweenRotationsTakesTheShortWay) {
  auto turn = [](const char* name, float yaw) {
    AnimationClipBuilder clip(name);
    clip.Length(1).Loop().Curve("Box", "rotation", {{0, {0, yaw, 0}}});
    return clip;
  };
  auto controller = AnimatorControllerBuilder("turns")
                        .Clip(turn("Left", 170))
                        .Clip(turn("Right", -170))
                        .State("Left", "Left")
                        .State("Right", "Right")
                        .Build();
  ASSERT_TRUE(controller);
  Rig rig(tw, std::move(controller));
  tw.Frame();
  rig.animator->CrossFade("Right", 1.0f);
  tw.Frames(30);
  // This is half way through the one-second fade. From 170 to -170 the short way is 20 degrees
  // through 180, where forward is -z; the long way is 340 degrees through 0, where forward would
  // be +z.
  const glm::vec3 forward = rig.box->transform()->localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.z, -1.0f, 1e-3f) << "the fade turned through the front";
}

// Box exists and Arm/Hand does not. One missing path stops the whole animator, so Box must stay at
// the origin even though its own curve has a target.
TEST_F(ClipBindingTest, MissingPathMakesTheAnimatorDoNothing) {
  AnimationClipBuilder clip("Wave");
  clip.Curve("Box", "position", {{0, {1, 1, 1}}}).Curve("Arm/Hand", "position", {{0, {1, 1, 1}}});
  auto controller = AnimatorControllerBuilder("wave").Clip(clip).State("Wave", "Wave").Build();
  ASSERT_TRUE(controller);
  auto* root = tw.New("Rig");
  auto* box = tw.New("Box", root->transform());
  auto* a = root->AddComponent<engine::Animator>();
  a->SetController(controller.get());
  tw.Frames(3);
  EXPECT_EQ(box->transform()->localPosition(), glm::vec3(0.0f)) << "a partial pose was written";
  EXPECT_FALSE(a->usable());
  // Three frames but one error: the failure must not be reported again each frame.
  EXPECT_EQ(tw.log().Count(LogLevel::Error, "'wave'"), 1);
  EXPECT_TRUE(tw.log().Contains("'Arm/Hand'"));
}

// The path is found, but no component takes the colour. That is a warning and not an error, and
// five frames must not repeat it.
TEST_F(ClipBindingTest, PropertyNothingTakesIsWarnedOnce) {
  AnimationClipBuilder clip("Fade");
  clip.Curve("", "color", {{0, {1, 1, 1, 1}}});
  auto controller = AnimatorControllerBuilder("fade").Clip(clip).State("Fade", "Fade").Build();
  ASSERT_TRUE(controller);
  auto* root = tw.New("Plain");
  root->AddComponent<Other>();
  root->AddComponent<engine::Animator>()->SetController(controller.get());
  tw.Frames(5);
  EXPECT_EQ(tw.log().Count(LogLevel::Warning, "'color'"), 1);
}

}  // namespace
