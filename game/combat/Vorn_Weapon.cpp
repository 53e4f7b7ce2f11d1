/*
 * Turns a weapon's collision into a blow: finds the struck part, judges the strike from the holder
 * and the weapon's body, then applies damage, tells the director and sets off the reactions.
 */
#include "game/combat/Vorn_Weapon.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/Strike.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

void Vorn_Weapon::Start() {
  rigidbody = GetComponent<engine::Rigidbody>();
}

void Vorn_Weapon::OnCollisionEnter(const engine::Collision& collision) {
  RagdollItem* struck = RagdollItem::StruckBy(collision);
  if (!struck || struck->parent == parent) return;
  // Fills the reference for a contact that arrives while it is still empty, as before Start.
  if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
  Vorn_DollController* victim = struck->parent ? struck->parent->dollController.get() : nullptr;
  const Strike strike = StrikeOf(parent.get(), rigidbody.get());
  if (strike.kind == Strike::Kind::TooSlow)
    SlowBlowCue::OnTooSlow(strike, nullptr, victim, RagdollItem::ContactPoint(collision, *struck));
  if (strike.kind != Strike::Kind::Blow || !TakesBlows(victim)) return;
  Vorn_DollController* striker = strike.striker;

  // resist is the fraction taken off: multiplier 2, Damage 5 and resist 0.25 give 2 * 5 * 0.75 =
  // 7.5.
  const float damage = damageModificator * striker->Damage * (1.0f - struck->resist);
  // Runs before blowLanded is invoked, so its listeners are called after the health change.
  if (victim) victim->ChangeHP(-damage);
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance())
    director->blowLanded.Invoke({striker, victim, damage, strike.speed, true, struck->ItsHead,
                                 struck->transform()->position()});
  SlowBlowCue::OnBlow(strike);
  struck->FlyOffIfBeaten(strike.velocity);
  if (striker->faceController) striker->faceController->OnAngry();
}

}  // namespace game
