/*
 * Runs one fighter: forces pull its limbs toward target objects, while its health, death, combo
 * credit, scripted attacks and weapon are kept here too. Awake collects the limbs that later
 * methods walk through. Damage enters through ChangeHP, which calls OnDeath at 1 point or less;
 * OnDeath reports to the director, releases the ragdoll and disables the component until
 * ContinueGame. Two flags carry this: fighting drops when the fight is decided, and isLife drops
 * in OnDeath once the death has been accepted.
 */
#include "game/combat/Vorn_DollController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/Vorn_Weapon.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

using engine::AngleBetween;
using engine::RotateTowards;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

void Vorn_DollController::Awake() {
  // The order matters: DriveLimbs gives entry 0 the head's treatment, so the head is listed first.
  // The entries point at this object's own members, so changes made through them are seen
  // everywhere.
  bones.clear();
  for (BoneTargetInfo* limb : {&head, &LHand, &RHand, &RFoot, &LFoot})
    if (limb->Bone) bones.push_back(limb);
  for (BoneTargetInfo* b : bones) {
    b->BoneRB = b->Bone->GetComponent<engine::Rigidbody>();
    // A world position. ResetPositionBone brings the target back here, and SlowBlowCue measures a
    // limb's reach from it.
    if (b->Target) b->startTargetPosition = b->Target->transform()->position();
  }
  startPosition = transform()->position();
  startRotation = transform()->rotation();
  // A queued enemy can be touched before its first frame; full health until then keeps a stray
  // contact from finishing it off.
  currentHP = maxHp;
}

void Vorn_DollController::Start() {
  currentHP = maxHp;
  // A change of 0 is not damage, so it passes the fight and immunity checks and serves to draw the
  // full bar.
  ChangeHP(0.0f);
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!director) return;
  if (IsPlayer()) {
    MyCombometer = director->Combometer;
    // The link goes both ways: this fighter feeds the meter, and the full meter calls
    // StartComboMove on this fighter.
    if (MyCombometer) MyCombometer->MyDoll = this;
  }
  MyHitTexts = director->HitTexts;
}

// The body is driven only while this is on: off (walking in, dead), it goes limp and cheap.
void Vorn_DollController::OnEnable() {
  if (RagdollHandler* body = GetComponent<RagdollHandler>()) body->SetLimp(false);
}

void Vorn_DollController::OnDisable() {
  if (RagdollHandler* body = GetComponent<RagdollHandler>()) body->SetLimp(true);
}

// False when there is no director, so code that has passed this test may use Instance() without a
// null check.
bool Vorn_DollController::IsPlayer() const {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  return director && director->playerDollController == this;
}

bool Vorn_DollController::IsCurrentEnemy() const {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  return director && director->enemyDollController() == this;
}

// ---------------------------------------------------------------- health

void Vorn_DollController::ChangeHP(float add_value) {
  // Health is always a finite number: a change that is not finite, or that would leave it so,
  // is refused (a fighter with NaN health would never die).
  if (!std::isfinite(add_value) || !std::isfinite(currentHP + add_value)) {
    engine::Log::Warning("Vorn_DollController: a health change that is not a finite number (" +
                         std::to_string(add_value) + ") is not applied");
    return;
  }
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  const bool damage = add_value < 0.0f;
  // Without a director there is no fight, so nothing can hurt.
  if (damage && (!director || !director->fightBegin)) return;
  // A beaten fighter takes no more damage: its health stays as its death left it, and the enemy
  // bar, which the next enemy takes over, is left alone.
  if (damage && !isLife) return;
  // Health still at its maximum marks the first hit. This stands before the immunity check, so an
  // immune fighter's face reacts as well.
  if (damage && currentHP == maxHp && faceController) faceController->StartFight();
  if (damage) {
    if (immunity) return;
    // True for 30 of the values 0 to 99, so about three hits in ten.
    if (engine::Random::Range(0, 100) < 30 && faceController) faceController->OnFright();
  }
  if (director) {
    Vorn_DollController* player = director->playerDollController;
    Vorn_DollController* enemy = director->enemyDollController();
    // Once one side is out the other no longer takes changes.
    if (this == player && enemy && !enemy->fighting) return;
    if (this == enemy && player && !player->fighting) return;
  }
  const float before = currentHP;
  currentHP += add_value;
  // Health of 1 or less counts as beaten: 5 points less 4.5 leaves 0.5, which becomes 0. fighting
  // is cleared before OnDeath, so this branch cannot run twice for one death.
  if (currentHP <= 1.0f && fighting) {
    fighting = false;
    currentHP = 0.0f;
    UpdateUI();
    OnDeath();
  }
  // The floor of 1 holds in two cases. A fighter whose fighting flag is already off is kept at 1
  // and not killed again, and after a death above the 0 is raised to 1. A deadly blow from 10
  // points is therefore recorded as a loss of 9.
  if (currentHP <= 1.0f) currentHP = 1.0f;
  UpdateUI();
  // The run's report counts what health a blow really took: a fighter held at 1 loses nothing.
  if (damage && director && currentHP < before)
    director->RecordHealthLoss(this, before - currentHP);
}

void Vorn_DollController::SetMaxHP(float new_value) {
  if (!std::isfinite(new_value)) {
    engine::Log::Warning("Vorn_DollController: a maximum health that is not a finite number (" +
                         std::to_string(new_value) + ") is not applied");
    return;
  }
  maxHp = new_value;
  currentHP = new_value;
  UpdateUI();
}

void Vorn_DollController::UpdateUI() {
  if (!hp_slider) return;
  // A maximum of 0 shows an empty bar instead of dividing by zero. The label drops the fraction,
  // so 57.9 points read as 57.
  const float fraction = maxHp != 0.0f ? currentHP / maxHp : 0.0f;
  hp_slider->Show(fraction, std::to_string(static_cast<long long>(std::trunc(currentHP))));
}

float Vorn_DollController::percentHP() const {
  return currentHP / maxHp;
}

// ---------------------------------------------------------------- credit and combo

void Vorn_DollController::DealtDamage(float amount) {
  // The amount is positive here, while ChangeHP takes damage as a negative number. Less than 1
  // point earns neither a word nor a combo step.
  if (amount < 1.0f) {
    engine::Log::Info("Clear low dmg");
    return;
  }
  if (MyHitTexts) MyHitTexts->Pop();
  ComboGained(amount);
  engine::Log::Info("Gain good dmg");
}

void Vorn_DollController::ComboGained(float /*amount*/) {
  // Every good blow is worth the same step, however hard.
  if (MyCombometer) MyCombometer->GainCombo(0.15f);
}

void Vorn_DollController::ComboCleared() {
  if (MyCombometer) MyCombometer->ClearCombo();
}

// ---------------------------------------------------------------- scripted blows

void Vorn_DollController::ComboAnimationHit() {
  if (!IsPlayer()) return;
  if (Vorn_DollController* enemy = UI_Vorn_MainCanvas::Instance()->enemyDollController())
    enemy->ChangeHP(-20.0f);
  // The credit is the fixed 20 points, not what the enemy really lost; a refused change, such as
  // one stopped by immunity, still earns it.
  DealtDamage(20.0f);
}

void Vorn_DollController::ComboAnimationHitHeavy() {
  if (!IsPlayer()) return;
  if (Vorn_DollController* enemy = UI_Vorn_MainCanvas::Instance()->enemyDollController())
    enemy->ChangeHP(-30.0f);
  DealtDamage(30.0f);
}

void Vorn_DollController::FatalityHitConnect() {
  if (!IsPlayer()) return;
  // Every step concerns the enemy that was current when the blow connected, even if its death
  // brings the next one in on the way.
  engine::Ref<Vorn_DollController> enemy = UI_Vorn_MainCanvas::Instance()->enemyDollController();
  if (!enemy) return;
  enemy->ChangeHP(-100.0f);
  DealtDamage(100.0f);
  // A death runs the director's EnemyDefeated, so the Ref is tested again before each further use.
  if (!enemy) return;
  // Finishes the enemy whatever health is left: one with 150 points still has 50 after the change
  // above.
  enemy->DieByFatality();
  if (!enemy) return;

  const glm::vec3 forward = transform()->forward();
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  engine::Rigidbody* part = nullptr;
  glm::vec3 push(0.0f);
  const char* line = nullptr;
  switch (FatalityGoing) {
    case 1:
      part = enemy->MyHead, push = (8.0f * forward + 15.0f * up) * 10.0f;
      line = "Fatality 1 Force";
      break;
    case 4:
      part = enemy->MyHead, push = (3.0f * forward - 15.0f * up) * 10.0f;
      line = "Fatality 4 Force";
      break;
    case 5:
      part = enemy->MyHead, push = (30.0f * forward - 15.0f * up) * 10.0f;
      line = "Fatality 5 Force";
      break;
    // Any other number, negative ones included, pushes the body instead of the head.
    default:
      part = enemy->MyBody, push = (10.0f * forward + 4.0f * up) * 10.0f;
      line = "Fatality else Force";
      break;
  }
  // A velocity change ignores mass: case 1 adds 80 forward and 150 up, however heavy the head is.
  // It comes after DieByFatality, so it acts on a body whose death has already been handled.
  if (part) part->AddForce(push, engine::ForceMode::VelocityChange);
  engine::Log::Info(line);
}

void Vorn_DollController::TurnOnComboFX() {
  _cmbFxCldwn = 0.4f;
  for (auto& fx : SuperFX) SetActive(fx, true);
}

void Vorn_DollController::TurnOnFatalityFX() {
  // The combo effects go off first, even when no fatality effect follows.
  for (auto& fx : SuperFX) SetActive(fx, false);
  _ftlFxCldwn = 0.4f;
  // A negative number selects no effect and returns quietly; one past the end of the list is
  // logged.
  if (FatalityGoing < 0) return;
  if (static_cast<size_t>(FatalityGoing) >= FatalFX.size()) {
    engine::Log::Warning("Vorn_DollController: no fatality effect " +
                         std::to_string(FatalityGoing));
    return;
  }
  SetActive(FatalFX[static_cast<size_t>(FatalityGoing)], true);
  engine::Log::Info("Activating Fatality");
}

void Vorn_DollController::TurnOffFX() {
  for (auto& fx : SuperFX) SetActive(fx, false);
}

// ---------------------------------------------------------------- death and revival

void Vorn_DollController::KOd() {
  // Die leaves this flag alone. With it off, ChangeHP refuses further changes to the opponent, so
  // the winner's health stays as it is.
  fighting = false;
  currentHP = 0.0f;
  UpdateUI();
  OnDeath();
}

void Vorn_DollController::Die() {
  currentHP = 0.0f;
  UpdateUI();
  OnDeath();
}

void Vorn_DollController::DieByFatality() {
  // From normal speed, 0.4 is reached in about 0.3 s, since 0.6 is covered at 2 a second. Two
  // seconds later the target returns to 1 at the same rate. The two calls write separate fields,
  // so neither cancels the other.
  TimeLerper::LerpTime(0.4f, 2.0f);
  TimeLerper::LerpTimeDelayed(1.0f, 2.0f, 2.0f);
  currentHP = 0.0f;
  UpdateUI();
  OnDeath();
}

void Vorn_DollController::OnDeath() {
  currentHP = 0.0f;
  UpdateUI();
  // A fighter that is already dead has been reported once; the finishing blow kills twice
  // (its 100 points, then the fatality itself) and must not report a second time.
  if (!isLife) return;
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!director) {
    engine::Log::Warning("Vorn_DollController: a fighter died with no director in the scene");
  } else {
    Vorn_DollController* player = director->playerDollController;
    Vorn_DollController* enemy = director->enemyDollController();
    if (this == enemy) {
      if (player) player->TurnOffFX();
      // If the player is already out, this enemy stays alive and no victory is reported: a fight
      // has one loser. The defeat branch below applies the same rule the other way round.
      if (!player || !player->isLife) return;
      if (pointsAnimator) pointsAnimator->SetEnabled(false);
      if (player->faceController) player->faceController->OnSmile();
      // The report can bring in the next enemy, after which IsCurrentEnemy is false for this
      // fighter. That is why its side was settled before the call.
      director->EnemyDefeated();
    } else {
      if (!enemy || !enemy->isLife) return;
      if (enemy->faceController) enemy->faceController->OnSmile();
      if (enemy->pointsAnimator) enemy->pointsAnimator->SetEnabled(false);
      director->OnDefeat();
    }
  }
  isLife = false;
  if (faceController) faceController->OnKnockout();
  if (RagdollHandler* body = GetComponent<RagdollHandler>()) {
    body->ChangeTriggerColliders(false);
    body->ActivateRagdoll();
    // Comes last because it triggers OnDisable, which sets the same body limp. It also ends the
    // limb drive, whose forces would otherwise keep pulling the fallen body toward its targets.
    SetEnabled(false);
  }
}

void Vorn_DollController::ContinueGame() {
  // Returns the fighter to its recorded start pose. Health is not refilled here, so that is left
  // to the caller.
  transform()->Teleport(startPosition, startRotation);
  isLife = true;
  if (faceController) faceController->OnContinueFight();
  fighting = true;
  if (IsCurrentEnemy() && pointsAnimator) pointsAnimator->SetEnabled(true);
  if (RagdollHandler* body = GetComponent<RagdollHandler>()) body->ResetDrag();
  // Enabling comes after the teleport and the drag reset, so OnEnable takes the body out of
  // limpness when both are done.
  SetEnabled(true);
}

// ---------------------------------------------------------------- the limb drive

void Vorn_DollController::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  // While comboGoing is 0 or more the limb forces pause, and with them the stun and bash timers
  // that DriveLimbs counts down.
  if (comboGoing < 0) DriveLimbs(step);
  if (!fighting) KOTmr -= step;
  AimPlayerHead();
}

void Vorn_DollController::DriveLimbs(float step) {
  const glm::vec3 gravity = engine::Physics::gravity();
  for (size_t i = 0; i < bones.size(); ++i) {
    BoneTargetInfo& b = *bones[i];
    const bool first = i == 0;
    if (first) {
      if (blackoutTmr > 0.0f) {
        // Stunned: the head hangs free.
        blackoutTmr -= step;
        continue;
      }
      // Moves headForce back to 1 from either side by one unit a second, without passing it.
      headForce =
          headForce < 1.0f ? std::min(1.0f, headForce + step) : std::max(1.0f, headForce - step);
      if (bashTmr > 0.0f) bashTmr -= step;
    }
    if (!b.Target || !b.Bone) continue;
    glm::vec3 aim = b.Target->transform()->position();
    if (first) aim += BashPos * bashTmr;
    const glm::vec3 d = aim - b.Bone->transform()->position();
    const float L = glm::length(d);
    // k is 1 at the target, 0.9 at 2 units and 0 at 20, so gravity is cancelled almost fully near
    // the target and less farther out. The pull grows with the square of the distance because d is
    // multiplied by L again: with Force 10, a gap of 2 gives 2 × 10 × 2 / 10 = 4.
    const float k = (20.0f - L) / 20.0f;
    glm::vec3 push = d * b.Force * L / 10.0f - gravity * k;
    if (first) push *= headForce;
    if (b.BoneRB) b.BoneRB->AddForce(push, engine::ForceMode::Impulse);
    if (b.UseAngles) {
      engine::Transform* bone = b.Bone->transform();
      const glm::quat goal = b.Target->transform()->rotation();
      // The head turns by at most headForce × 180 degrees a second, so it follows weakly after a
      // stun. The other limbs take their target's rotation at once.
      if (first)
        bone->SetRotation(RotateTowards(bone->rotation(), goal, headForce * 180.0f * step));
      else
        bone->SetRotation(goal);
    }
  }
}

void Vorn_DollController::AimPlayerHead() {
  const int plr1 = engine::LayerMask::NameToLayer("Plr1");
  if (plr1 < 0 || gameObject()->layer() != plr1 || !head.Bone || !head.Target) return;
  float a = 90.0f;
  if (LookTo)
    a = 45.0f + AngleBetween(head.Target->transform()->position(), LookTo->transform()->position());
  // Written after DriveLimbs has run, so the head bone follows this rotation from the next step.
  head.Target->transform()->SetRotation(engine::QuatFromEuler(glm::vec3(0.0f, a, 270.0f)));
}

void Vorn_DollController::MicroBlackout() {
  // DriveLimbs leaves the head undriven for this half second and only then lets headForce climb
  // from 0, so full strength returns about 1.5 s after the call.
  blackoutTmr = 0.5f;
  headForce = 0.0f;
}

void Vorn_DollController::HeadBash() {
  bashTmr = 0.5f;
  // DriveLimbs multiplies this offset by bashTmr, so the head is first drawn back by about 0.5 ×
  // 0.5 = 0.25 units, and the offset fades to nothing as the timer runs out.
  BashPos = transform()->forward() * -0.5f;
}

void Vorn_DollController::ResetPositionBone(engine::GameObject* target) {
  if (!target) return;
  for (BoneTargetInfo* b : bones) {
    // Only a target that belongs to one of this fighter's limbs is moved back; any other object is
    // ignored.
    if (b->Target.get() != target) continue;
    StartCoroutine(ResetPosition_Coroutine(b->Target, b->startTargetPosition));
    return;
  }
}

engine::Routine Vorn_DollController::ResetPosition_Coroutine(engine::Ref<engine::GameObject> target,
                                                             glm::vec3 rest) {
  // The Ref is tested each time round because the target may be destroyed during the wait.
  while (target) {
    engine::Transform* t = target->transform();
    const glm::vec3 gap = rest - t->position();
    const float distance = glm::length(gap);
    // Stopping within 0.1 also keeps the division below away from zero. With steps of at most 0.2,
    // a gap of 1 unit closes in about five fixed steps.
    if (distance <= 0.1f) co_return;
    t->SetPosition(t->position() + gap * (std::min(0.2f, distance) / distance));
    co_await engine::WaitForFixedUpdate{};
  }
}

// ---------------------------------------------------------------- the enemy's attacks

void Vorn_DollController::StartEnemyAnimationRandomizer(const std::string& parameter,
                                                        int minParameter, int maxParameter,
                                                        const EnemyRankParameters& rankParameters) {
  // The running loop is stopped first; otherwise two of them would write to the same animator by
  // turns.
  if (enemyCoroutine) StopCoroutine(enemyCoroutine);
  enemyCoroutine.reset();
  if (!pointsAnimator) return;
  enemyCoroutine = StartCoroutine(
      EnemyAnimationRandomizer_Coroutine(parameter, minParameter, maxParameter, rankParameters));
}

// The text and the rank are taken by value because the coroutine goes on after the caller's
// references may have ended.
engine::Routine Vorn_DollController::EnemyAnimationRandomizer_Coroutine(std::string parameter,
                                                                        int minParameter,
                                                                        int maxParameter,
                                                                        EnemyRankParameters rank) {
  int last = 0;
  if (faceController) faceController->OnAngry();
  if (pointsAnimator) pointsAnimator->SetFloat("Blend", rank.BlendParameter);
  while (true) {
    UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
    // A decided result ends the loop for good. The handle is cleared so that a later start does
    // not try to stop a finished routine.
    if (director && director->result) {
      enemyCoroutine.reset();
      co_return;
    }
    // With fighting off no move is chosen, but the loop keeps waiting, so attacks resume once the
    // flag is set again.
    if (fighting) {
      // The + 1 brings maxParameter into the draw: 1 and 3 give 1, 2 or 3. last starts at 0, so a
      // range without 0 accepts its first draw.
      int r = engine::Random::Range(minParameter, maxParameter + 1);
      // The same move twice in a row looks like a stutter; draw again when there is a choice.
      while (r == last && minParameter < maxParameter) {
        r = engine::Random::Range(minParameter, maxParameter + 1);
        co_await engine::WaitForEndOfFrame{};
      }
      last = r;
      if (pointsAnimator) {
        pointsAnimator->SetInteger(parameter, r);
        pointsAnimator->speed = engine::Random::Range(rank.minAnimatorSpeed, rank.maxAnimatorSpeed);
      }
    }
    co_await engine::WaitForSeconds(engine::Random::Range(rank.minPeriod, rank.maxPeriod));
  }
}

// ---------------------------------------------------------------- weapons and replacement

void Vorn_DollController::UseWeapon(const engine::Prefab* weaponPrefab) {
  if (!weaponPrefab) return;
  if (currentWeapon) engine::Destroy(currentWeapon->gameObject());
  // Cleared at once, because AttachWeapon sets it again only when the clone carries a Vorn_Weapon;
  // without one the fighter counts as unarmed.
  currentWeapon.reset();
  AttachWeapon(engine::Instantiate(weaponPrefab, WeaponHolder()));
}

void Vorn_DollController::UseWeapon(const engine::GameObject* weaponObject) {
  if (!weaponObject) return;
  if (currentWeapon) engine::Destroy(currentWeapon->gameObject());
  currentWeapon.reset();
  AttachWeapon(engine::Instantiate(weaponObject, WeaponHolder()));
}

engine::Transform* Vorn_DollController::WeaponHolder() {
  if (weaponParent) return weaponParent->transform();
  engine::Log::Warning("Vorn_DollController: no weaponParent to hold a weapon");
  // The fighter's own transform stands in as the holder, so the weapon is still created.
  return transform();
}

void Vorn_DollController::AttachWeapon(engine::GameObject* clone) {
  if (!clone) return;
  engine::Transform* t = clone->transform();
  // Resets the clone's local pose, so the holder alone decides where the weapon sits and how it is
  // turned.
  t->SetLocalPosition(glm::vec3(0.0f));
  t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t->SetLocalScale(glm::vec3(1.0f));
  if (Vorn_Weapon* weapon = clone->GetComponent<Vorn_Weapon>()) {
    weapon->parent = GetComponent<RagdollHandler>();
    currentWeapon = weapon;
  }
}

void Vorn_DollController::CopyBaseData(const Vorn_DollController& other, float hpMultiplier,
                                       float damageMultiplier) {
  // Uses the other fighter's start pose, not where it stands now. The same pose is stored below,
  // so ContinueGame brings this fighter back to that spot.
  transform()->Teleport(other.startPosition, other.startRotation);
  startPosition = other.startPosition;
  startRotation = other.startRotation;
  hp_slider = other.hp_slider;
  // Cut down to a whole number: 105 × 1.5 = 157.5 becomes 157. currentHP is not changed here;
  // Start or SetMaxHP fills it.
  maxHp = std::trunc(other.maxHp * hpMultiplier);
  Damage = other.Damage * damageMultiplier;
  // UseWeapon makes a clone, so the other fighter keeps its own weapon.
  if (other.currentWeapon) UseWeapon(other.currentWeapon->gameObject());
}

engine::Routine Vorn_DollController::VictoryPose_Coroutine(engine::Ref<engine::Animator> animator) {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  co_await engine::WaitForSeconds(director ? director->timeWaitEnableAnimator : 0.0f);
  // The animator may have been destroyed during the wait, so it is tested only afterwards.
  if (!animator) co_return;
  animator->SetEnabled(true);
  animator->CrossFade("Victory", 0.1f);
}

void Vorn_DollController::StartVictoryPose(engine::Animator* animator) {
  if (animator) StartCoroutine(VictoryPose_Coroutine(animator));
}

void Vorn_DollController::DestroyManipulators() {
  // The director receives this fighter's own limb list; with no director nothing is removed.
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance())
    director->DestroyManipulators(bones);
}

}  // namespace game
