/*
 * Moves the global time scale toward a target at a set rate, with room for one delayed change that
 * replaces the target later. The static setters only write the world's shared state; the scale
 * moves when a TimeLerper's FixedUpdate runs.
 */
#include "game/combat/TimeLerper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

TimeLerperState& TimeLerper::State() {
  return engine::World::Current().System<TimeLerperState>();
}

void TimeLerper::LerpTime(float trg, float spd) {
  TimeLerperState& s = State();
  s.TargetTime = trg;
  s.TimeChangeSpeed = spd;
}

// Holds a single pending change: a second call overwrites the first. The delay must be above 0, as
// FixedUpdate ignores any other.
void TimeLerper::LerpTimeDelayed(float trg, float spd, float realSecs) {
  TimeLerperState& s = State();
  s._dTargetTime = trg;
  s._dTimeChangeSpeed = spd;
  s._dDelay = realSecs;
}

TimeLerper* TimeLerper::Instance() {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return nullptr;
  TimeLerperState& s = world->System<TimeLerperState>();
  if (s._inst) return s._inst.get();
  for (engine::Scene* scene : world->loadedScenes()) {
    for (engine::Component* c : scene->components()) {
      auto* lerper = dynamic_cast<TimeLerper*>(c);
      if (lerper && !lerper->pendingDestroy() && lerper->gameObject()->activeInHierarchy()) {
        s._inst = lerper;
        return lerper;
      }
    }
  }
  return nullptr;
}

void TimeLerper::ResetState() {
  // The time scale itself is not set here: with a speed of 0, FixedUpdate leaves it where it is.
  TimeLerperState& s = State();
  s.TargetTime = 1.0f;
  s.TimeChangeSpeed = 0.0f;
  s._dTargetTime = 1.0f;
  s._dTimeChangeSpeed = 0.0f;
  s._dDelay = 0.0f;
}

void TimeLerper::FixedUpdate() {
  // Real frame time: the easing must not slow down with the scale it is changing.
  const float realDt = engine::Time::unscaledDeltaTime();
  const float scale = engine::Time::timeScale();
  TimeLerperState& s = State();
  if (scale != s.TargetTime) {
    const float maxStep = s.TimeChangeSpeed * realDt;
    // The clamp stops the last step from overshooting. At speed 2, a 0.02 s frame moves the scale
    // by at most 0.04.
    const float delta = std::clamp(s.TargetTime - scale, -maxStep, maxStep);
    engine::Time::SetTimeScale(std::max(0.0f, scale + delta));
  }
  // Comes after the easing, so a change that falls due steers the scale from the next step on.
  if (s._dDelay > 0.0f) {
    s._dDelay -= realDt;
    if (s._dDelay <= 0.0f) {
      s.TargetTime = s._dTargetTime;
      s.TimeChangeSpeed = s._dTimeChangeSpeed;
    }
  }
}

}  // namespace game
