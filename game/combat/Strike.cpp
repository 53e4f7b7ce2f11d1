/*
 * Sorts a moving part's touch into ignored, too slow or a blow, and shows a small cue for touches
 * that were too slow. StrikeOf builds the Strike that OnTooSlow and OnBlow take; both look for the
 * cue component on the striker itself, so a fighter without one shows nothing. Landed blows and
 * shown cues stamp the same time, last_, which holds back the next cue.
 */
#include "game/combat/Strike.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/Vorn_DollController.h"
#include "game/combat/WSUI_DmgNumbers.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

Strike StrikeOf(const RagdollHandler* body, const engine::Rigidbody* part) {
  Strike strike;
  Vorn_DollController* fighter = body ? body->dollController.get() : nullptr;
  // A default Strike is Ignored and has no striker, so the early returns need fill in nothing.
  if (!fighter || !part || !fighter->isLife) return strike;
  // A fighter that is not one of the two in the ring strikes nobody: the director brings the
  // next enemy in as soon as one dies, and the beaten body still flies about.
  if (UI_Vorn_MainCanvas::Instance() && !fighter->IsPlayer() && !fighter->IsCurrentEnemy())
    return strike;
  strike.striker = fighter;
  strike.velocity = part->velocity();
  strike.speed = glm::length(strike.velocity);
  // Returns a fresh Strike, because the striker and a velocity that is not finite have already
  // been written to this one.
  if (!std::isfinite(strike.speed)) return Strike{};
  // A speed equal to MinHitVelocity is already a blow.
  strike.kind = strike.speed < fighter->MinHitVelocity ? Strike::Kind::TooSlow : Strike::Kind::Blow;
  return strike;
}

bool TakesBlows(const Vorn_DollController* victim) {
  return !victim || victim->isLife;
}

engine::GameObject* SlowBlowCue::OnTooSlow(const Strike& strike, const engine::GameObject* part,
                                           const Vorn_DollController* touched,
                                           const glm::vec3& point) {
  if (strike.kind != Strike::Kind::TooSlow || !strike.striker || !touched || !touched->isLife)
    return nullptr;
  SlowBlowCue* cue = strike.striker->GetComponent<SlowBlowCue>();
  if (!cue || !cue->isActiveAndEnabled() || strike.speed < cue->minSpeed) return nullptr;
  bool pushed = false;
  // The touching object must be the limb's own bone, and that limb's target must be at least
  // minReach from where it stood at Awake. A limb that is merely carried along does not count.
  for (const BoneTargetInfo* limb : strike.striker->bones)
    if (limb->Bone.get() == part && limb->Target &&
        glm::distance(limb->Target->transform()->position(), limb->startTargetPosition) >=
            cue->minReach)
      pushed = true;
  if (!pushed) return nullptr;
  const bool opponents = (strike.striker->IsPlayer() && touched->IsCurrentEnemy()) ||
                         (strike.striker->IsCurrentEnemy() && touched->IsPlayer());
  if (!opponents) return nullptr;
  return cue->Show(point);
}

void SlowBlowCue::OnBlow(const Strike& strike) {
  if (strike.kind != Strike::Kind::Blow || !strike.striker) return;
  if (SlowBlowCue* cue = strike.striker->GetComponent<SlowBlowCue>())
    cue->last_ = engine::Time::unscaledTime();
}

engine::GameObject* SlowBlowCue::Show(const glm::vec3& point) {
  const double now = engine::Time::unscaledTime();
  // Unscaled time keeps the interval in real seconds during slow motion. last_ starts far in the
  // past, so the first cue is not held back.
  if (!cueTemplate || now - last_ < interval) return nullptr;
  last_ = now;
  // A little toward the camera, so that the body it touched does not hide it.
  glm::vec3 at = point;
  if (engine::Camera* camera = engine::Camera::main()) {
    const glm::vec3 toCamera = camera->transform()->position() - point;
    // A camera almost on the point gives no usable direction, and normalizing a zero vector would
    // put NaN in the position.
    if (glm::length(toCamera) > 1e-4f) at += glm::normalize(toCamera) * 0.3f;
  }
  engine::GameObject* go = engine::Instantiate(cueTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!go) return nullptr;
  if (auto* word = go->GetComponent<WSUI_DmgNumbers>()) word->SetText(kWord, false);
  ++shown_;
  return go;
}

}  // namespace game
