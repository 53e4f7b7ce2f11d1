/*
 * Simulates particles on the CPU: each Update ages and moves the live ones, then walks an emission
 * timeline that adds new ones in bursts and at a steady rate. Play, Stop and Clear reach child
 * systems through Targets, and PlaySelf rewinds the timeline that Simulate advances. The timeline
 * and direct Emit calls both end in SpawnOne, which draws from the system's own random generator.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
  return Listed(&RenderRegistry::particleSystems);
}

void ParticleSystem::OnEnable() {
  Enlist(&RenderRegistry::particleSystems, this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  Delist(&RenderRegistry::particleSystems, this);
  // A hidden effect forgets what it was showing, as it would on a phone.
  playing_ = false;
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren || !gameObject()) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->PlaySelf();
}

void ParticleSystem::PlaySelf() {
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  emitCarry_ = 0.0f;
  nextBurst_ = 0;
  cycle_ = 0;
  // Simulate stops at the first burst that is not yet due, so bursts must be in time order; those
  // added during play stay unsorted until the next start.
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    // Simulate ages particles before it looks at playing_, so those left alive still run out their
    // lives.
    ps->playing_ = false;
    ps->emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->particles_.clear();
}

// Seeds once per component: replaying continues the random sequence, and changing randomSeed after
// the first Emit or Simulate has no effect.
void ParticleSystem::SeedIfNeeded() {
  if (seeded_) return;
  seeded_ = true;
  rng_.seed(randomSeed != 0 ? randomSeed
                            : static_cast<std::uint32_t>(GetInstanceID() * 2654435761u));
}

float ParticleSystem::Range(const glm::vec2& r) {
  if (r.x == r.y) return r.x;
  std::uniform_real_distribution<float> d(std::min(r.x, r.y), std::max(r.x, r.y));
  return d(rng_);
}

void ParticleSystem::SpawnOne() {
  // At the limit new particles are dropped, not queued.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Particle p;
  glm::vec3 dir(0, 1, 0);
  glm::vec3 pos(0.0f);
  if (shape == ParticleShape::Sphere) {
    // Uniform direction on the sphere.
    const float z = unit(rng_) * 2.0f - 1.0f;
    const float a = unit(rng_) * glm::two_pi<float>();
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = glm::vec3(s * std::cos(a), z, s * std::sin(a));
    // The cube root spreads points evenly through the ball; without it they would crowd the
    // centre.
    pos = dir * shapeRadius * std::cbrt(unit(rng_));
  } else {
    const float maxAngle = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f));
    // Uniform in the cosine, so that directions spread evenly over the cone's cap instead of
    // bunching around its axis.
    const float cosA = 1.0f - unit(rng_) * (1.0f - std::cos(maxAngle));
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const float a = unit(rng_) * glm::two_pi<float>();
    dir = glm::vec3(sinA * std::cos(a), cosA, sinA * std::sin(a));
    const float r = shapeRadius * std::sqrt(unit(rng_));
    // The angle is the one used for dir, so particles lean outwards from where they start.
    pos = glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
  }
  const float speed = Range(startSpeed);
  p.position = pos;
  p.velocity = dir * speed;
  if (simulationSpace == ParticleSpace::World && gameObject()) {
    const Transform* t = transform();
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(dir) * speed;
  }
  p.lifetime = std::max(1e-3f, Range(startLifetime));
  p.startSize = Range(startSize);
  p.startColor = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  SeedIfNeeded();
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  SeedIfNeeded();
  // Age and move what is alive first, so that particles born this frame start at age 0.
  glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Local particles move in the object's own axes, so world-down gravity is turned into them;
  // otherwise a tilted object's particles would fall sideways.
  if (simulationSpace == ParticleSpace::Local && gameObject())
    gravity = transform()->InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  const float before = time_;
  time_ += dt;
  if (!emitting_ || !emissionEnabled) return;
  const float cycleLength = std::max(1e-3f, duration);
  // Walk the emission timeline from "before" to now, cycle by cycle.
  float t0 = std::max(0.0f, before - startDelay);
  const float t1 = time_ - startDelay;
  if (t1 < 0) return;
  // One long step can cross several cycles: with duration 5, no delay and a first step of 12 s, a
  // looping system fires its time-0 burst for 0, 5 and 10.
  while (true) {
    const float cycleStart = static_cast<float>(cycle_) * cycleLength;
    const float cycleEnd = cycleStart + cycleLength;
    const float segEnd = std::min(t1, cycleEnd);
    for (; nextBurst_ < bursts.size(); ++nextBurst_) {
      const float at = cycleStart + bursts[nextBurst_].time;
      // A burst at or past the cycle's end does not fire: with duration 5, one at time 5 is
      // skipped.
      if (at > segEnd || (at >= cycleEnd && at > cycleStart)) break;
      Emit(bursts[nextBurst_].count);
    }
    emitCarry_ += rateOverTime * std::max(0.0f, segEnd - std::max(t0, cycleStart));
    // Only whole particles can be born, so the fraction is carried over: at 10 per second and
    // steps of 0.016 s, the seventh step reaches 1.12, emits one and keeps 0.12.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    if (t1 < cycleEnd) break;
    if (!looping) {
      // The cycle is over: no more emission; the system ends once its particles are gone.
      emitting_ = false;
      playing_ = false;
      break;
    }
    ++cycle_;
    nextBurst_ = 0;
    t0 = cycleEnd;
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * sizeOverLifetime.Evaluate(p.normalizedAge(), 1.0f);
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  return p.startColor * colorOverLifetime.Evaluate(p.normalizedAge(), glm::vec4(1.0f));
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World || !gameObject()) return p.position;
  return transform()->TransformPoint(p.position);
}

}  // namespace engine
