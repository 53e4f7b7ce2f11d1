#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

class TimeLerper;

// The easing's state. It outlives scenes: the world keeps it, one per world, so that a nested
// world (a test's) starts at rest and never moves the outer one's time.
struct TimeLerperState : engine::WorldSystem {
  engine::Ref<TimeLerper> _inst;
  float TargetTime = 1.0f;
  float TimeChangeSpeed = 0.0f;
  float _dTargetTime = 1.0f;
  float _dTimeChangeSpeed = 0.0f;
  float _dDelay = 0.0f;
};

// Eases the global time scale toward a target (the finishing blow's slow motion). The state is
// shared by the whole world and outlives scenes; one instance in the fight scene advances it
// every step.
class TimeLerper : public engine::Component {
 public:
  // The current world's state.
  static TimeLerperState& State();

  static void LerpTime(float trg, float spd);
  static void LerpTimeDelayed(float trg, float spd, float realSecs);
  // The cached instance, looked up among the loaded scenes' live objects on first use (and
  // again once the cached one is gone); null when there is none.
  static TimeLerper* Instance();
  // Back to rest: target 1, no easing, no delay (a fresh world's state).
  static void ResetState();

  void FixedUpdate() override;
};

}  // namespace game
