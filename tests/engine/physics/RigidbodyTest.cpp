/*
 * Checks how pushes, drag and explosions become velocity, when bodies sleep, and how a body and
 * its transform keep each other's pose. A test builds bodies at known places, sets or pushes them,
 * advances the world by steps, frames or seconds, and compares the result with a value worked out
 * by hand for that time. Several expected numbers rest on a fixed step of 0.02 s. Where sleep
 * state or step counts must start afresh, each case builds its own TestWorld; elsewhere the
 * fixture's world is used again and the ball is destroyed between cases.
 */
#include <cmath>

#include "engine/core/Prefab.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace vorn_test {
namespace {

using engine::ForceMode;
using engine::Physics;
using engine::Time;

class RigidbodyTest : public PhysicsTest {};

struct ForceCase {
  ForceMode mode;
  float expectedVx;  // after one 0.02 s step, mass 2, push of 4 along x
};

TEST_F(RigidbodyTest, ForceModesGiveTheExpectedVelocityAfterOneStep) {
  // Force and Impulse are divided by the mass, while Force and Acceleration are multiplied by the
  // step. The push of 4 therefore gives 0.04, 0.08, 2 and 4 m/s in this order.
  const ForceCase cases[] = {
      {ForceMode::Force, 4.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 4.0f * 0.02f},
      {ForceMode::Impulse, 4.0f / 2.0f},
      {ForceMode::VelocityChange, 4.0f},
  };
  for (const ForceCase& c : cases) {
    auto* rb = Body(Sphere("Ball", {0, 5, 0}, 0.5f, 2.0f));
    rb->SetUseGravity(false);
    rb->AddForce({4, 0, 0}, c.mode);
    tw.Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-5f) << "mode " << static_cast<int>(c.mode);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
    // A force lasts one step only.
    tw.Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-5f) << "mode " << static_cast<int>(c.mode);
    // Gone at once, so that the next case's ball, made at the same place, does not collide with
    // it.
    engine::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ImpulseAddsToGravityAndMovesTheBody) {
  auto* rb = Body(Sphere("Ball", {0, 10, 0}, 0.5f, 1.0f));
  rb->AddForce({0, 0, 3}, ForceMode::Impulse);
  tw.Steps(10);
  EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-5f);
  // Ten steps of 0.02 s make 0.2 s, so gravity has added -1.962 m/s and the push has carried the
  // ball 0.6 m along z.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
  EXPECT_NEAR(rb->transform()->position().z, 3.0f * 0.2f, 1e-3f);
}

TEST_F(RigidbodyTest, DragDampsByOneOverOnePlusDragTimesStep) {
  auto* rb = Body(Sphere("Ball", {0, 5, 0}, 0.5f, 1.0f));
  rb->SetUseGravity(false);
  rb->SetDrag(2.0f);
  rb->SetAngularDrag(0.5f);
  // A limit far above the 4 rad/s set below keeps clamping out of the measured decay.
  rb->SetMaxAngularVelocity(100.0f);
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 4, 0});
  const int steps = 25;
  tw.Steps(steps);
  const float dt = Time::fixedDeltaTime();
  // Drag divides the speed by 1 + drag * dt once per step. With dt 0.02 and drag 2 that is 1.04,
  // so 25 steps bring 10 m/s down to about 3.75; the spin, divided by 1.01 each time, ends near
  // 3.12 rad/s.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * dt), steps), 1e-3f);
  EXPECT_NEAR(rb->angularVelocity().y, 4.0f * std::pow(1.0f / (1.0f + 0.5f * dt), steps), 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionFallsOffLinearlyToZeroAtItsRadius) {
  const float distances[] = {0.0f, 2.5f, 5.0f, 7.5f, 10.0f, 12.0f};
  for (float d : distances) {
    auto* rb = Body(Sphere("Ball", {d, 0, 0}, 0.25f, 1.0f));
    rb->SetUseGravity(false);
    rb->AddExplosionForce(20.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::Impulse);
    // The falloff is measured to the ball's centre, not its surface: at 2.5 m of a 10 m radius, 20
    // * (1 - 0.25) = 15 m/s for a mass of 1. The velocity is read without a step, so an impulse
    // must show at once.
    const float expected = d < 10.0f ? 20.0f * (1.0f - d / 10.0f) : 0.0f;
    EXPECT_NEAR(glm::length(rb->velocity()), expected, 1e-4f) << "distance " << d;
    // At distance 0 there is no direction away from the centre, so only the strength is checked
    // there; from 10 m outwards there is no push to check.
    if (d > 0 && d < 10) {
      EXPECT_GT(rb->velocity().x, 0.0f) << "pushed away";
    }
    engine::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierLifts) {
  auto* rb = Body(Sphere("Ball", {3, 0, 0}, 0.25f, 1.0f));
  rb->SetUseGravity(false);
  rb->AddExplosionForce(10.0f, {0, 0, 0}, 0.0f, 1.0f, ForceMode::VelocityChange);
  // The lift turns the push upwards without adding to it: the speed stays 10 and is shared between
  // x and y.
  EXPECT_NEAR(glm::length(rb->velocity()), 10.0f, 1e-4f) << "radius 0: no falloff";
  EXPECT_GT(rb->velocity().y, 1.0f);
  EXPECT_GT(rb->velocity().x, 5.0f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPut) {
  auto* rb = Body(Sphere("Ball", {0, 5, 0}, 0.5f, 1.0f));
  rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                     engine::RigidbodyConstraints::FreezeRotation);
  // Gravity is left on, so the frozen y axis has to resist both it and this push. Along the free x
  // axis, 1 m/s for 20 steps gives about 0.4 m, enough for the 0.3 checked below.
  rb->AddForce({1, 1, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
  tw.Steps(20);
  EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-5f);
  EXPECT_GT(rb->transform()->position().x, 0.3f);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesWithItsMotion) {
  Ground();
  auto* box = Body(Box("Crate", {2, 0.5f, 0}, {1, 1, 1}, 1.0f));
  auto* pusher = Body(Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1.0f));
  pusher->SetIsKinematic(true);
  // The crate must be asleep before the push, or the test would not show that a kinematic body
  // moved through its transform wakes what it meets.
  tw.Seconds(3.0);
  EXPECT_TRUE(box->IsSleeping()) << "the crate settles and sleeps";
  EXPECT_FALSE(pusher->IsSleeping()) << "kinematic bodies never sleep";

  // Slide the pusher through the crate's place by moving its transform.
  for (int i = 0; i < 80; ++i) {
    pusher->transform()->Translate({0.05f, 0, 0}, engine::Space::World);
    tw.Step();
    // Checked after each step, so the body may not lag behind its transform even by one move of
    // 0.05 m.
    EXPECT_NEAR(pusher->position().x, pusher->transform()->position().x, 1e-4f);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
  // After 80 moves of 0.05 m the pusher's centre is at 2 and its front face at 2.5, so a crate 1 m
  // wide has to be centred near 3 or beyond. The bound leaves 0.1 m for overlap.
  EXPECT_GT(box->transform()->position().x, 2.9f) << "the sleeping crate was woken and pushed";
}

TEST_F(RigidbodyTest, ASleepDelayLetsAStillBodySleepSoonerButNotWhileItMoves) {
  struct Case {
    float delay;
    bool asleepAfterAQuarterSecondAtRest;
  };
  for (const Case c : {Case{-1.0f, false}, Case{0.1f, true}, Case{0.0f, true}}) {
    TestWorld world;
    engine::GameObject* ground = world.New("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    engine::GameObject* crate = world.New("Crate");
    crate->transform()->SetPosition({0, 0.5f, 0});
    crate->AddComponent<engine::BoxCollider>();
    auto* rb = crate->AddComponent<engine::Rigidbody>();
    rb->SetSleepDelay(c.delay);
    // Sliding it keeps it awake whatever its delay.
    for (int i = 0; i < 25; ++i) {
      // Set again before each step because friction would otherwise slow the crate until it could
      // sleep. The slide lasts 0.5 s, longer than the 0.1 s delay, so only the motion can be what
      // keeps it awake.
      rb->SetVelocity({2, 0, 0});
      world.Step();
      ASSERT_FALSE(rb->IsSleeping()) << "delay " << c.delay << ", moving, step " << i;
    }
    rb->SetVelocity({0, 0, 0});
    // Friction during the slide may have left some spin, which would also count as motion.
    rb->SetAngularVelocity({0, 0, 0});
    world.Seconds(0.25);
    EXPECT_EQ(rb->IsSleeping(), c.asleepAfterAQuarterSecondAtRest) << "delay " << c.delay;
  }
}

// Move and turn speeds are judged separately, and both must be under their limits for the body to
// sleep. A turn limit of 2 lets 1 rad/s sleep but not 3, and does nothing for a drift of 0.5 m/s,
// which needs the move limit raised to 1.
TEST_F(RigidbodyTest, RaisedSleepSpeedsLetASlowlyTurningBodySleepButNotADriftingOne) {
  struct Case {
    const char* what;
    float linear, angular;  // the body's sleep speeds (negative: the world's)
    glm::vec3 drift;
    glm::vec3 spin;
    bool asleep;
  };
  const Case cases[] = {
      {"usual speeds, turning at 1 rad/s", -1.0f, -1.0f, {0, 0, 0}, {0, 1, 0}, false},
      {"raised turn speed, turning at 1 rad/s", -1.0f, 2.0f, {0, 0, 0}, {0, 1, 0}, true},
      {"raised turn speed, turning at 3 rad/s", -1.0f, 2.0f, {0, 0, 0}, {0, 3, 0}, false},
      {"raised turn speed, drifting at 0.5 m/s", -1.0f, 2.0f, {0.5f, 0, 0}, {0, 0, 0}, false},
      {"raised move speed, drifting at 0.5 m/s", 1.0f, -1.0f, {0.5f, 0, 0}, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    TestWorld world;
    engine::GameObject* ball = world.New("Ball");
    ball->transform()->SetPosition({0, 5, 0});
    ball->AddComponent<engine::SphereCollider>();
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->SetSleepDelay(0.1f);
    rb->SetSleepSpeeds(c.linear, c.angular);
    // Nothing slows it in empty space: it keeps its speeds until it sleeps.
    rb->SetVelocity(c.drift);
    rb->SetAngularVelocity(c.spin);
    // Five times the sleep delay, so a body still awake here is kept so by its speed and not by a
    // wait that has yet to end.
    world.Seconds(0.5);
    EXPECT_EQ(rb->IsSleeping(), c.asleep) << c.what;
  }
}

TEST_F(RigidbodyTest, TransformSetByCodeMovesTheBody) {
  Ground();
  auto* rb = Body(Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f));
  tw.Seconds(3.0);
  ASSERT_TRUE(rb->IsSleeping());
  // The body is asleep at this point, so writing the transform has to wake it as well as move it;
  // otherwise it would hang at y = 3.
  rb->transform()->SetPosition({5, 3, 0});
  tw.Step();
  EXPECT_NEAR(rb->position().x, 5.0f, 1e-4f);
  EXPECT_LT(rb->position().y, 3.0f) << "woken where it was put, and falling";
  // The fall of 2.5 m takes about 0.7 s, which leaves more than a second to settle on the ground.
  tw.Seconds(2.0);
  EXPECT_NEAR(rb->transform()->position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, ChildBodyUnderAMovingBodyKeepsItsOwnPose) {
  auto* parent = Body(Sphere("Parent", {0, 10, 0}, 0.5f, 1.0f));
  engine::GameObject* child = tw.New("Child", parent->transform());
  child->transform()->SetLocalPosition({3, 0, 0});
  child->AddComponent<engine::SphereCollider>();
  auto* rb = child->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  parent->SetVelocity({0, 0, 2});
  // In these 0.5 s the parent falls more than 1.2 m and slides 1 m along z. A child carried along
  // by the hierarchy would show the same offsets, so its unchanged y and z prove that the body
  // decides its pose.
  tw.Steps(25);
  // The parent fell and slid; the child floats where it was in the world.
  EXPECT_LT(parent->transform()->position().y, 9.0f);
  EXPECT_NEAR(child->transform()->position().y, 10.0f, 1e-3f);
  EXPECT_NEAR(child->transform()->position().z, 0.0f, 1e-3f);
  EXPECT_NEAR(rb->position().x, 3.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepingChildBodyStaysPutWhenItsParentWakesAndMoves) {
  auto* parent = Body(Sphere("Parent", {0, 10, 0}, 0.5f, 1.0f));
  parent->SetUseGravity(false);
  engine::GameObject* child = tw.New("Child", parent->transform());
  child->transform()->SetLocalPosition({3, 0, 0});
  child->AddComponent<engine::SphereCollider>();
  auto* rb = child->AddComponent<engine::Rigidbody>();
  rb->SetUseGravity(false);
  tw.Steps(2);
  parent->Sleep();
  rb->Sleep();
  tw.Steps(10);  // both lie asleep a while
  ASSERT_TRUE(rb->IsSleeping());
  // Only the parent is woken. The sleeping child does not move by itself, so its local position
  // has to be adjusted as the parent goes about 0.4 m down and 0.2 m along z.
  parent->SetVelocity({0, -2, 1});
  tw.Steps(10);
  // The parent moved off; the child, still asleep, is where it fell asleep in the world.
  EXPECT_LT(parent->transform()->position().y, 9.8f);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(child->transform()->position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->position().z, 0.0f, 1e-4f);
}

struct StepCase {
  float fixedStep;
  float frame;
  float timeScale;
  int frames;
  // frames * frame * timeScale / fixedStep: 60 frames of 1/60 s at half speed make 0.5 s, or 25
  // steps of 0.02 s. The count is compared exactly, so rounding in the summed frame times must not
  // lose or add a step.
  int expectedSteps;
};

TEST_F(RigidbodyTest, FramesRunExactlyTheExpectedSteps) {
  const StepCase cases[] = {
      {0.02f, 1.0f / 60.0f, 1.0f, 60, 50},    {1.0f / 60.0f, 1.0f / 60.0f, 1.0f, 60, 60},
      {0.02f, 1.0f / 30.0f, 1.0f, 30, 50},    {0.02f, 1.0f / 60.0f, 0.5f, 60, 25},
      {0.01f, 1.0f / 144.0f, 1.0f, 144, 100},
  };
  for (const StepCase& c : cases) {
    // A new world for each case, as the step count compared below has to start from zero.
    TestWorld world;
    Time::SetFixedDeltaTime(c.fixedStep);
    Time::SetTimeScale(c.timeScale);
    engine::GameObject* go = world.New("Ball");
    go->AddComponent<engine::SphereCollider>();
    auto* rb = go->AddComponent<engine::Rigidbody>();
    world.Frames(c.frames, c.frame);
    EXPECT_EQ(Physics::simulationStepCount(), static_cast<std::uint64_t>(c.expectedSteps))
        << "step " << c.fixedStep << " frame " << c.frame << " scale " << c.timeScale;
    // Slow motion runs fewer steps, not shorter ones, so the time scale must not show in the step
    // length.
    EXPECT_FLOAT_EQ(Physics::lastStepLength(), c.fixedStep);
    EXPECT_NEAR(rb->velocity().y, -9.81f * c.fixedStep * c.expectedSteps, 1e-3f);
  }
}

TEST_F(RigidbodyTest, ResumingFromSlowMotionDoesNotLaunchBodies) {
  Ground();
  auto* resting = Body(Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f));
  auto* falling = Body(Sphere("Ball", {5, 100, 0}, 0.5f, 1.0f));
  tw.Seconds(1.0);
  std::uint64_t steps = Physics::simulationStepCount();
  float maxRise = 0;
  // Advances n frames at one time scale and samples after each, since a crate thrown up for a
  // moment could be back at rest by the end. Only upward speed is kept in maxRise.
  auto frames = [&](int n, float scale) {
    Time::SetTimeScale(scale);
    for (int i = 0; i < n; ++i) {
      tw.Frame();
      maxRise = std::max(maxRise, resting->velocity().y);
      EXPECT_FLOAT_EQ(Physics::lastStepLength(), Time::fixedDeltaTime());
    }
  };
  frames(120, 0.05f);
  // Time stands still for two frames, so the return to full speed is tested from a complete stop
  // as well as from slow motion.
  frames(2, 0.0f);
  frames(60, 1.0f);
  EXPECT_LT(maxRise, 0.2f);
  EXPECT_NEAR(resting->transform()->position().y, 0.5f, 0.02f);
  // Read after the last frame, so the count covers the whole fall, the first second included. The
  // ball starts at 100 m to be still in the air here.
  steps = Physics::simulationStepCount();
  // The fall speed is exactly what the steps that ran give: none was longer than the others.
  EXPECT_NEAR(falling->velocity().y, -9.81f * Time::fixedDeltaTime() * static_cast<float>(steps),
              1e-2f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheBodyJoinsIsKept) {
  engine::GameObject* go = nullptr;
  engine::Rigidbody* rb = nullptr;
  {
    engine::BuildScope scope;
    go = tw.New("Ball");
    go->AddComponent<engine::SphereCollider>();
    rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    // Given while the build scope is still open. The first step after it closes must already use
    // this speed: 7 m/s for one step of 0.02 s moves the ball 0.14 m.
    rb->SetVelocity({0, 0, 7});
  }
  tw.Step();
  EXPECT_NEAR(rb->velocity().z, 7.0f, 1e-5f);
  EXPECT_NEAR(go->transform()->position().z, 7.0f * Time::fixedDeltaTime(), 1e-4f);
}

TEST_F(RigidbodyTest, MovePositionTakesEffectAtTheNextStep) {
  auto* rb = Body(Box("Platform", {0, 0, 0}, {2, 0.2f, 2}, 1.0f));
  rb->SetIsKinematic(true);
  rb->MovePosition({0, 1, 0});
  // The request alone must leave the transform where it was; the step then brings transform and
  // body to the target together.
  EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-6f);
  tw.Step();
  EXPECT_NEAR(rb->transform()->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, BadNumbersAreRefusedWithAWarning) {
  auto* rb = Body(Sphere("Ball", {0, 0, 0}, 0.5f, 1.0f));
  rb->SetMass(-3.0f);
  // A refused value leaves the old one in place, so the mass is still the 1 it was built with.
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  rb->AddForce({NAN, 0, 0}, ForceMode::Impulse);
  EXPECT_FALSE(std::isnan(rb->velocity().x));
  // At least one warning for each of the two refused calls; further ones do not fail the test.
  EXPECT_GE(tw.log().Count(engine::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace vorn_test
