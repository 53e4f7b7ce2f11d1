/*
 * Turns a fighter's reactions into parameters of the face animator, whose controller must use
 * these exact names. Without an animator the calls do nothing.
 */
#include "game/combat/FaceController.h"

#include "engine/anim/Animator.h"

namespace game {

// A bool, unlike the triggers below; nothing here sets it back to false.
void FaceController::StartFight() {
  if (faceAnimator) faceAnimator->SetBool("StartFight", true);
}
void FaceController::OnSmile() {
  if (faceAnimator) faceAnimator->SetTrigger("Smile_Trigger");
}
void FaceController::OnAngry() {
  if (faceAnimator) faceAnimator->SetTrigger("Angry_Trigger");
}
void FaceController::OnKnockout() {
  if (faceAnimator) faceAnimator->SetTrigger("Knockout_Trigger");
}
void FaceController::OnFright() {
  if (faceAnimator) faceAnimator->SetTrigger("Fright_Trigger");
}
void FaceController::OnContinueFight() {
  if (faceAnimator) faceAnimator->SetTrigger("ContinueFight");
}

}  // namespace game
