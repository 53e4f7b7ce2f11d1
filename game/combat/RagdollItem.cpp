/*
 * Turns a collision between parts of two fighters into damage, reactions and effects, with this
 * part as the striker. OnCollisionEnter finds the struck item, lets StrikeOf judge the blow, then
 * changes the victim's health, credits the striker and tells the director. The handler in `parent`
 * identifies the fighter, so parts sharing one do not hurt each other. `cldwn`, run down in
 * FixedUpdate, spaces out the blows of this part, and `currentDmg` holds damage not yet shown as a
 * number.
 */
#include "game/combat/RagdollItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/Strike.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

void RagdollItem::Start() {
  rigidbody = GetComponent<engine::Rigidbody>();
}

RagdollItem* RagdollItem::StruckBy(const engine::Collision& collision) {
  engine::GameObject* other =
      collision.collider ? collision.collider->gameObject() : collision.gameObject;
  return other ? other->GetComponent<RagdollItem>() : nullptr;
}

void RagdollItem::FlyOffIfBeaten(const glm::vec3& blowVelocity) {
  const Vorn_DollController* fighter = parent ? parent->dollController.get() : nullptr;
  if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
  const float speed = glm::length(blowVelocity);
  if (!fighter || fighter->isLife || !rigidbody || speed <= 0.0f) return;
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  const float force = director ? director->finalForce : UI_Vorn_MainCanvas::kDefaultFinalForce;
  // Only the direction of the blow counts: velocity (3, 0, 4) has speed 5 and gives (0.6, 0, 0.8)
  // times the force.
  rigidbody->AddForce(blowVelocity / speed * force, engine::ForceMode::Force);
}

glm::vec3 RagdollItem::ContactPoint(const engine::Collision& collision, const RagdollItem& struck) {
  return collision.contactCount() > 0 ? collision.GetContact(0).point
                                      : struck.transform()->position();
}

void RagdollItem::FixedUpdate() {
  if (cldwn > 0.0f) cldwn -= engine::Time::fixedDeltaTime();
}

void RagdollItem::OnCollisionEnter(const engine::Collision& collision) {
  RagdollItem* struck = StruckBy(collision);
  if (!struck || struck->parent == parent) return;
  if (!parent || !parent->dollController) {
    if (!warnedNoOwner_) engine::Log::Warning("RagdollItem: a part with no fighter cannot strike");
    warnedNoOwner_ = true;
    return;
  }
  if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
  Vorn_DollController* victim = struck->parent ? struck->parent->dollController.get() : nullptr;
  const Strike strike = StrikeOf(parent.get(), rigidbody.get());
  if (strike.kind == Strike::Kind::TooSlow)
    SlowBlowCue::OnTooSlow(strike, gameObject(), victim, ContactPoint(collision, *struck));
  if (strike.kind != Strike::Kind::Blow || !TakesBlows(victim)) return;
  Vorn_DollController* striker = strike.striker;
  const glm::vec3 velocity = strike.velocity;
  const float speed = strike.speed;

  // The cooldown holds back damage and its effects; the head reaction below still runs.
  if (cldwn <= 0.0f) {
    if (!struck->rigidbody) struck->rigidbody = struck->GetComponent<engine::Rigidbody>();
    const float struckSpeed = std::max(
        struck->rigidbody ? glm::length(struck->rigidbody->velocity()) : 0.0f, kMinStruckSpeed);
    // Damage 2, resist 0.25, speed 6 and struck speed 3 give 2 * 0.75 * 2 = 3.
    const float amount = striker->Damage * (1.0f - struck->resist) * (speed / struckSpeed);
    // A struck part gone wild (no finite speed) makes no blow.
    if (!std::isfinite(amount)) return;
    if (victim) victim->ChangeHP(-amount);
    striker->DealtDamage(amount);
    SlowBlowCue::OnBlow(strike);

    // Comes after ChangeHP, so it sees whether the victim is alive once this blow has counted.
    struck->FlyOffIfBeaten(velocity);
    UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
    if (director)
      director->blowLanded.Invoke({striker, victim, amount, speed, false, struck->ItsHead,
                                   struck->transform()->position()});
    if (striker->faceController) striker->faceController->OnAngry();

    if (amount > 1.0f) {
      // Kept until a knock can be made: 2.6 without one and then 1.7 show as 4.
      currentDmg += amount;
      const bool hasContact = collision.contactCount() > 0;
      const glm::vec3 point = ContactPoint(collision, *struck);
      engine::GameObject* knock = director ? director->CreateKnock(point) : nullptr;
      if (knock) {
        // The number marks damage the player took when the striker is not the player's side.
        const bool isPlayer =
            striker->gameObject()->layer() != engine::LayerMask::NameToLayer("Plr1");
        const std::string text = std::to_string(static_cast<long long>(std::floor(currentDmg)));
        engine::GameObject* number = UI_Vorn_MainCanvas::MakeDmgNumbers(point, text, isPlayer);
        currentDmg = 0.0f;
        // An amount of 1.5 halves the size, 3 keeps it and 4.5 or more gives half as much again.
        const float s = std::min(amount / 3.0f, 1.5f);
        if (number) number->transform()->SetLocalScale(number->transform()->localScale() * s);
        knock->transform()->SetLocalScale(knock->transform()->localScale() * s);
      }
      if (hasContact) {
        const glm::vec3 v = collision.relativeVelocity;
        const float len = glm::length(v);
        if (len > 0.0f) {
          // 1 for a head-on hit, 0 for a purely glancing one: at relative speed 5 the recoil
          // impulse is 30 head-on and 15 at 60 degrees to the normal.
          const float along = std::abs(glm::dot(v / len, collision.GetContact(0).normal));
          rigidbody->AddForce(v * along * -6.0f, engine::ForceMode::Impulse);
        }
      }
      // A blow of 1 or less does not reach this line, so the next contact can count at once.
      cldwn = 0.1f;
    }
  }

  // This part's own head flag, not the struck one's: the fighter who butts feels it.
  if (ItsHead && parent && parent->dollController) {
    parent->dollController->MicroBlackout();
    parent->dollController->HeadBash();
  }
}

}  // namespace game
