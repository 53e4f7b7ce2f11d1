#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/EnemyRankParameters.h"

namespace engine {
class Animator;
class Rigidbody;
struct Prefab;
}  // namespace engine

namespace game {

class FaceController;
class SliderHandler;
class UI_ComboMeter;
class UI_OnHitTextPopup;
class Vorn_Weapon;
class UI_Vorn_MainCanvas;

// One fighter: the player's and every enemy are this component with different settings. Holds
// health, damage, the driven limbs and the fight state; asks the director which side it is on.
// Fields that name a place in the scene hold the object at that place (its transform comes with
// it).
class Vorn_DollController : public engine::Component {
 public:
  // One driven limb: the part that is pulled and the point it is pulled toward.
  struct BoneTargetInfo {
    engine::Ref<engine::GameObject> Bone;
    engine::Ref<engine::Rigidbody> BoneRB;
    engine::Ref<engine::GameObject> Target;
    float Force = 0.0f;
    bool UseAngles = false;
    glm::vec3 startTargetPosition{0.0f};
    bool flag_manipulation = false;
  };

  BoneTargetInfo head, LHand, RHand, RFoot, LFoot;
  float maxHp = 100.0f;
  engine::Ref<SliderHandler> hp_slider;
  float Damage = 5.0f;
  float MinHitVelocity = 10.0f;
  engine::Ref<engine::Animator> baseAnimator;
  engine::Ref<engine::Animator> pointsAnimator;
  engine::Ref<FaceController> faceController;
  engine::Ref<UI_ComboMeter> MyCombometer;
  engine::Ref<UI_OnHitTextPopup> MyHitTexts;
  std::vector<engine::Ref<engine::GameObject>> SuperFX;
  std::vector<engine::Ref<engine::GameObject>> FatalFX;
  float currentHP = 0.0f;
  bool isLife = true;
  bool fighting = true;
  int comboGoing = -1;
  float combotimeout = 0.0f;
  int FatalityGoing = -1;
  engine::Ref<engine::Rigidbody> MyBody;
  engine::Ref<engine::Rigidbody> MyHead;
  engine::Ref<engine::GameObject> FatalityLookPoint;
  engine::Ref<engine::GameObject> battleLookPointParent;
  engine::Ref<engine::GameObject> LookTo;
  engine::Ref<engine::GameObject> weaponParent;
  // The five limb records, set ones only, in the order head, LHand, RHand, RFoot, LFoot.
  std::vector<BoneTargetInfo*> bones;
  bool immunity = false;
  engine::Ref<Vorn_Weapon> currentWeapon;
  glm::vec3 startPosition{0.0f};
  glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::RoutineHandle enemyCoroutine;
  float blackoutTmr = 0.0f;
  float headForce = 1.0f;
  glm::vec3 LastHeadPos{0.0f};
  glm::vec3 TargetHeadPos{0.0f};
  float bashTmr = 0.0f;
  glm::vec3 BashPos{0.0f};
  float KOTmr = 0.5f;
  float _cmbFxCldwn = 0.0f;
  float _ftlFxCldwn = 0.0f;

  // --- health
  void ChangeHP(float add_value);
  void SetMaxHP(float new_value);
  void UpdateUI();
  float percentHP() const;
  bool IsLife() const { return isLife; }

  // --- credit and combo
  void DealtDamage(float amount);
  void ComboGained(float amount);
  void StartComboMove() {}
  void ComboCleared();

  // --- scripted blows and effects (called by the fighter's animation clips)
  void ComboAnimationHit();
  void ComboAnimationHitHeavy();
  void FatalityHitConnect();
  void TurnOnComboFX();
  void TurnOnFatalityFX();
  void TurnOffFX();

  // --- ways to die, and back
  void KOd();
  void Die();
  void DieByFatality();
  void ContinueGame();

  // --- head reactions to a blow
  void MicroBlackout();
  void HeadBash();

  // --- limb targets and the enemy's attacks
  // Brings a released target back to where it stood when the fighter was made; a target that
  // is not one of this fighter's does nothing.
  void ResetPositionBone(engine::GameObject* target);
  // Stops the running attack routine and, with a target animation, starts a new one.
  void StartEnemyAnimationRandomizer(const std::string& parameter, int minParameter,
                                     int maxParameter, const EnemyRankParameters& rankParameters);

  // --- equipment and replacement
  void UseWeapon(const engine::Prefab* weaponPrefab);
  // Clones a live weapon (the template it was made from is run again).
  void UseWeapon(const engine::GameObject* weaponObject);
  void UseWeapon(std::nullptr_t) {}
  void CopyBaseData(const Vorn_DollController& other, float hpMultiplier, float damageMultiplier);
  void DestroyManipulators();
  // Waits the director's timeWaitEnableAnimator (scaled seconds), then switches the animator on
  // and cross-fades it to "Victory". Nothing in a level starts it: the finishing blow's own
  // victory pose serves there. It is here for scenes that want the pose without a finish.
  void StartVictoryPose(engine::Animator* animator);

  // Which side this fighter is on, as the director sees it right now.
  bool IsPlayer() const;
  bool IsCurrentEnemy() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // The limb drive, the head timers and the player's head aim: once per physics step.
  void FixedUpdate() override;

 private:
  void DriveLimbs(float step);
  void AimPlayerHead();
  engine::Routine ResetPosition_Coroutine(engine::Ref<engine::GameObject> target, glm::vec3 rest);
  engine::Routine EnemyAnimationRandomizer_Coroutine(std::string parameter, int minParameter,
                                                     int maxParameter,
                                                     EnemyRankParameters rankParameters);
  void OnDeath();
  engine::Transform* WeaponHolder();
  void AttachWeapon(engine::GameObject* clone);
  engine::Routine VictoryPose_Coroutine(engine::Ref<engine::Animator> animator);
};

using BoneTargetInfo = Vorn_DollController::BoneTargetInfo;

}  // namespace game
