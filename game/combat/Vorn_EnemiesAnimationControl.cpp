/*
 * Hooks a clip event to the selector reset once, and unhooks it when the component is destroyed.
 */
#include "game/combat/Vorn_EnemiesAnimationControl.h"

#include "engine/anim/Animator.h"

namespace game {

void Vorn_EnemiesAnimationControl::ResetNum() {
  if (pointsAnimator) pointsAnimator->SetInteger("Num", 0);
}

void Vorn_EnemiesAnimationControl::Start() {
  if (!pointsAnimator || boundTo_) return;
  // The clips name the call; the handler goes with this component.
  boundTo_ = pointsAnimator;
  handler_ = pointsAnimator->AddEventHandler(
      "ResetNum",
      [self = engine::Ref<Vorn_EnemiesAnimationControl>(this)] {
        if (self) self->ResetNum();
      },
      this);
}

void Vorn_EnemiesAnimationControl::OnDestroy() {
  // Goes through boundTo_, not pointsAnimator, so the handler leaves the animator that received it
  // even if the public field was reassigned.
  if (boundTo_) boundTo_->RemoveEventHandler(handler_);
  boundTo_.reset();
}

}  // namespace game
