#include "game/combat/Vorn_Weapon.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

void Vorn_Weapon::Start() {
  rigidbody = GetComponent<engine::Rigidbody>();
}

void Vorn_Weapon::OnCollisionEnter(const engine::Collision& collision) {
  RagdollItem* struck = RagdollItem::StruckBy(collision);
  if (!struck || struck->parent == parent) return;
  if (!parent || !parent->dollController) return;
  Vorn_DollController* striker = parent->dollController;
  if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
  if (!rigidbody) return;
  const glm::vec3 velocity = rigidbody->velocity();
  const float speed = glm::length(velocity);
  if (speed < striker->MinHitVelocity) return;

  Vorn_DollController* victim = struck->parent ? struck->parent->dollController.get() : nullptr;
  const float damage = damageModificator * striker->Damage * (1.0f - struck->resist);
  if (victim) victim->ChangeHP(-damage);
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance())
    director->blowLanded.Invoke(
        {striker, victim, damage, speed, true, struck->ItsHead, struck->transform()->position()});
  struck->FlyOffIfBeaten(velocity);
  if (striker->faceController) striker->faceController->OnAngry();
}

}  // namespace game
