#include "game/combat/TimeLerper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

void TimeLerper::LerpTime(float trg, float spd) {
  TargetTime = trg;
  TimeChangeSpeed = spd;
}

void TimeLerper::LerpTimeDelayed(float trg, float spd, float realSecs) {
  _dTargetTime = trg;
  _dTimeChangeSpeed = spd;
  _dDelay = realSecs;
}

TimeLerper* TimeLerper::Instance() {
  if (_inst) return _inst.get();
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return nullptr;
  for (engine::Scene* scene : world->loadedScenes()) {
    for (engine::Component* c : scene->components()) {
      auto* lerper = dynamic_cast<TimeLerper*>(c);
      if (lerper && !lerper->pendingDestroy() && lerper->gameObject()->activeInHierarchy()) {
        _inst = lerper;
        return lerper;
      }
    }
  }
  return nullptr;
}

void TimeLerper::ResetState() {
  TargetTime = 1.0f;
  TimeChangeSpeed = 0.0f;
  _dTargetTime = 1.0f;
  _dTimeChangeSpeed = 0.0f;
  _dDelay = 0.0f;
}

void TimeLerper::FixedUpdate() {
  // Real frame time: the easing must not slow down with the scale it is changing.
  const float realDt = engine::Time::unscaledDeltaTime();
  const float scale = engine::Time::timeScale();
  if (scale != TargetTime) {
    const float maxStep = TimeChangeSpeed * realDt;
    const float delta = std::clamp(TargetTime - scale, -maxStep, maxStep);
    engine::Time::SetTimeScale(std::max(0.0f, scale + delta));
  }
  if (_dDelay > 0.0f) {
    _dDelay -= realDt;
    if (_dDelay <= 0.0f) {
      TargetTime = _dTargetTime;
      TimeChangeSpeed = _dTimeChangeSpeed;
    }
  }
}

}  // namespace game
