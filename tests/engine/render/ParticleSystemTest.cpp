/*
 * Runs particle systems in steps of known length and compares counts, curves and motion with
 * values worked out by hand. Most tests take a system from Burster, change its fields, call Play
 * and then advance it with Simulate, which needs no running game loop. The tests about visibility
 * and time scale let the test world run frames instead, because there the engine itself has to
 * drive the system.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A system that only bursts: 10 particles at 0 s and 5 at 0.5 s of a 1 s cycle.
  ParticleSystem* Burster(bool looping = false) {
    engine::GameObject* go = tw.New("Effect");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Nothing starts by itself, so the timeline begins exactly where a test calls Play.
    ps->playOnAwake = false;
    ps->duration = 1.0f;
    ps->looping = looping;
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 10}, {0.5f, 5}};
    // Equal ends leave the random choice no room, so every particle lives exactly 0.8 s.
    ps->startLifetime = {0.8f, 0.8f};
    // All systems made here share this seed, which the test for equal particles relies on.
    ps->randomSeed = 3;
    return ps;
  }
  vorn_test::TestWorld tw;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndParticlesDieAtTheEndOfTheirLives) {
  ParticleSystem* ps = Burster();
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Simulate(0.3f);  // 0.4 s
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Simulate(0.2f);  // 0.6 s: the second burst
  EXPECT_EQ(ps->particleCount(), 15);
  ps->Simulate(0.3f);  // 0.9 s: the first ten (born at 0.1 s, age 0.8) are gone
  EXPECT_EQ(ps->particleCount(), 5);
  // The five from the second burst have now lived their 0.8 s too. With no emission to come and no
  // particle left, the system stops by itself.
  ps->Simulate(0.5f);  // 1.4 s: the cycle is over and nothing more is emitted
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, LoopingSystemBurstsAgainEveryCycle) {
  ParticleSystem* ps = Burster(true);
  // The lives outlast the test, so the count is the total emitted so far.
  ps->startLifetime = {10.0f, 10.0f};
  ps->Play();
  // 2.25 s in frames: cycles at 0 and 1 s and 2 s each give 10, plus 5 at 0.5 s and 1.5 s.
  for (int i = 0; i < 9; ++i) ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 10 + 5 + 10 + 5 + 10);
  EXPECT_TRUE(ps->isPlaying());
}

// At 60 frames a second a rate of 30 gives half a particle per frame. Rounding that down each time
// would emit nothing, so the fraction has to be carried from step to step.
TEST_F(ParticleSystemTest, RateOverTimeEmitsItsNumberPerSecondWhateverTheFrameLength) {
  for (float dt : {1.0f / 60.0f, 1.0f / 7.0f, 0.5f}) {
    ParticleSystem* ps = Burster(true);
    ps->bursts.clear();
    ps->rateOverTime = 30.0f;
    ps->startLifetime = {100.0f, 100.0f};
    ps->Play();
    float t = 0;
    // The small allowance keeps the last step when the summed dt lands just above 2.
    while (t + dt <= 2.0f + 1e-4f) {
      ps->Simulate(dt);
      t += dt;
    }
    // Compares with the time really simulated, and allows one particle for the fraction still
    // waiting.
    EXPECT_NEAR(ps->particleCount(), 30.0f * t, 1.0f) << "dt " << dt;
  }
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesAndPlayAfterStopStartsAgain) {
  ParticleSystem* ps = Burster();
  ps->startLifetime = {5.0f, 5.0f};
  ps->Play();
  ps->Simulate(0.1f);
  ASSERT_EQ(ps->particleCount(), 10);
  ps->Play();  // already playing: nothing happens, the timeline does not restart
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  ps->Simulate(0.5f);  // past the 0.5 s burst, which must not fire
  EXPECT_EQ(ps->particleCount(), 10);
  // Stop, then Play (as the result window restarts its gift effect): the bursts fire again.
  ps->Play();
  // The new timeline fires its burst at zero, and the ten older particles are well within their 5
  // s, so 10 + 10 = 20 are alive.
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 20);
  // This way of stopping removes live particles at once, without waiting for another step.
  ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
}

// Curve times are fractions of a particle's life, not seconds. The curve's value multiplies the
// starting size or colour.
TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
  ParticleSystem* ps = Burster();
  ps->bursts = {{0.0f, 1}};
  ps->startLifetime = {2.0f, 2.0f};
  ps->startSize = {0.5f, 0.5f};
  ps->startColor = {1.0f, 0.5f, 0.0f, 1.0f};
  ps->sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 3.0f}};
  ps->colorOverLifetime.keys = {
      {0.0f, glm::vec4(1.0f)}, {0.5f, glm::vec4(1, 1, 1, 0.5f)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
  ps->Play();
  // A step of no length fires the burst at time zero without ageing the particle, so the next step
  // takes it to exactly 1 s of its 2 s life.
  ps->Simulate(0.0f);
  ASSERT_EQ(ps->particleCount(), 1);
  ps->Simulate(1.0f);  // half its life
  const auto& p = ps->particles()[0];
  // Halfway between the keys 1 and 3 the size factor is 2, which gives 0.5 * 2 = 1. Alpha meets
  // its middle key, and green keeps its starting 0.5 because the curve's green is 1 throughout.
  EXPECT_NEAR(ps->SizeOf(p), 0.5f * 2.0f, 1e-5f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-5f);
  EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-5f);
  ps->Simulate(0.5f);  // three quarters
  // At 1.5 of 2 s the size factor is 1 + 0.75 * 2 = 2.5, and alpha is midway between 0.5 and 0.
  EXPECT_NEAR(ps->SizeOf(ps->particles()[0]), 0.5f * 2.5f, 1e-5f);
  EXPECT_NEAR(ps->ColorOf(ps->particles()[0]).a, 0.25f, 1e-5f);
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirSpeedAndFallWithGravity) {
  ParticleSystem* ps = Burster();
  ps->bursts = {{0.0f, 20}};
  ps->startLifetime = {5.0f, 5.0f};
  ps->startSpeed = {2.0f, 2.0f};
  ps->shapeAngle = 0.0f;  // straight up the transform's y
  // In world space the stored position already includes the object's place, so the test can read
  // it directly: y goes from 2 to 2 + 2 * 0.5 = 3.
  ps->simulationSpace = engine::ParticleSpace::World;
  ps->gameObject()->transform()->SetPosition({1, 2, 3});
  ps->Play();
  ps->Simulate(0.0f);
  ps->Simulate(0.5f);
  for (const auto& p : ps->particles()) {
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 2.0f + 2.0f * 0.5f, 1e-4f);
  }
  // Falls for ten steps of 0.05 s, which stays within the 0.8 s life, so the particle can still be
  // read at the end.
  ParticleSystem* falling = Burster();
  falling->bursts = {{0.0f, 1}};
  falling->startSpeed = {0.0f, 0.0f};
  falling->gravityModifier = 1.0f;
  falling->Play();
  falling->Simulate(0.0f);
  for (int i = 0; i < 10; ++i) falling->Simulate(0.05f);
  // 9.81 * 0.5 s gives a speed of 4.905, just past the limit. Adding up positions step by step is
  // off by about 0.12, which the tolerance of 0.15 below takes in.
  EXPECT_LT(falling->particles()[0].velocity.y, -4.9f);
  // Half a second of free fall from rest: g t^2 / 2, give or take the step's rounding.
  EXPECT_NEAR(falling->WorldPosition(falling->particles()[0]).y, -0.5f * 9.81f * 0.25f, 0.15f);
}

// A burst larger than the limit is cut down to what fits: 64 of the 500 appear.
TEST_F(ParticleSystemTest, CapsAtMaxParticles) {
  ParticleSystem* ps = Burster();
  ps->bursts = {{0.0f, 500}};
  ps->maxParticles = 64;
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 64);
}

// Speed and direction are left random on purpose, so that only the equal seeds can make the two
// systems match exactly.
TEST_F(ParticleSystemTest, SameSeedSameParticles) {
  ParticleSystem* a = Burster();
  ParticleSystem* b = Burster();
  for (auto* ps : {a, b}) {
    ps->startSpeed = {1.0f, 4.0f};
    ps->shape = engine::ParticleShape::Sphere;
    ps->Play();
    ps->Simulate(0.2f);
  }
  // The loop reads both lists up to the length of the first, so a difference must end the test
  // here.
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i)
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
  // Particles must never move the game's own random sequence.
  engine::Random::InitState(9);
  const float expected = engine::Random::Range(0.0f, 1.0f);
  // Starts the shared sequence again from the same state. If Emit drew even one number from it,
  // the next value would differ from the expected one.
  engine::Random::InitState(9);
  a->Emit(50);
  EXPECT_EQ(engine::Random::Range(0.0f, 1.0f), expected);
}

// The parent is switched, not the effect itself, so hiding has to reach components further down
// the hierarchy.
TEST_F(ParticleSystemTest, PlaysWhenItsObjectIsShownAndForgetsWhenHidden) {
  engine::GameObject* parent = tw.New("Gift");
  engine::GameObject* child = tw.New("Sparks", parent->transform());
  auto* ps = child->AddComponent<ParticleSystem>();
  ps->rateOverTime = 0.0f;
  ps->bursts = {{0.0f, 8}};
  ps->startLifetime = {3.0f, 3.0f};
  // The fields are set after the component was added, yet the burst of 8 comes out, so the first
  // frame is early enough for playing to begin.
  tw.Frame();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 8);
  parent->SetActive(false);
  // The particles live 3 s and one frame has passed, so they are gone because of the hiding, not
  // because of their age.
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  parent->SetActive(true);
  tw.Frame();
  EXPECT_EQ(ps->particleCount(), 8);
}

// Play and Stop pass on to systems on child objects unless the call is given false, in which case
// the child stays as it was.
TEST_F(ParticleSystemTest, PlayAndStopReachChildren) {
  ParticleSystem* root = Burster();
  engine::GameObject* child = tw.New("Child", root->transform());
  auto* sub = child->AddComponent<ParticleSystem>();
  sub->playOnAwake = false;
  sub->rateOverTime = 0.0f;
  sub->bursts = {{0.0f, 3}};
  root->Play();
  EXPECT_TRUE(sub->isPlaying());
  root->Stop();
  EXPECT_FALSE(sub->isPlaying());
  root->Play(false);
  EXPECT_FALSE(sub->isPlaying());
}

// Both systems run in the same frames and differ only in which clock they follow.
TEST_F(ParticleSystemTest, FollowsScaledTimeUnlessToldOtherwise) {
  ParticleSystem* scaled = Burster(true);
  ParticleSystem* real = Burster(true);
  real->useUnscaledTime = true;
  for (auto* ps : {scaled, real}) {
    ps->bursts.clear();
    ps->rateOverTime = 60.0f;
    ps->startLifetime = {100.0f, 100.0f};
    ps->Play();
  }
  // With time stopped the scaled system gets steps of no length and emits nothing. The other sees
  // 30 frames adding up to about half a second, and 60 * 0.5 = 30 particles.
  engine::Time::SetTimeScale(0.0f);
  tw.Frames(30);
  EXPECT_EQ(scaled->particleCount(), 0);
  EXPECT_NEAR(real->particleCount(), 30, 1);
  // The time scale is global, so it goes back to normal for the tests that follow.
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
