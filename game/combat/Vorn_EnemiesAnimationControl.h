#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

// Sits on an enemy's target rig. Its attack clips end by calling ResetNum (a clip event of that
// name), which returns the attack selector to the guard.
class Vorn_EnemiesAnimationControl : public engine::Component {
 public:
  engine::Ref<engine::Animator> pointsAnimator;

  // The selector "Num" back to 0.
  void ResetNum();

  void Start() override;
  void OnDestroy() override;

 private:
  int handler_ = 0;
  engine::Ref<engine::Animator> boundTo_;
};

}  // namespace game
