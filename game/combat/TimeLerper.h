#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Eases the global time scale toward a target (the finishing blow's slow motion). The state is
// static: it outlives scenes, and one instance in the fight scene advances it every step.
class TimeLerper : public engine::Component {
 public:
  static inline engine::Ref<TimeLerper> _inst;
  static inline float TargetTime = 1.0f;
  static inline float TimeChangeSpeed = 0.0f;
  static inline float _dTargetTime = 1.0f;
  static inline float _dTimeChangeSpeed = 0.0f;
  static inline float _dDelay = 0.0f;

  static void LerpTime(float trg, float spd);
  static void LerpTimeDelayed(float trg, float spd, float realSecs);
  // The cached instance, looked up among the loaded scenes' live objects on first use (and
  // again once the cached one is gone); null when there is none.
  static TimeLerper* Instance();
  // Back to rest: target 1, no easing, no delay (a fresh program's state).
  static void ResetState();

  void FixedUpdate() override;
};

}  // namespace game
