#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/campaign/SingletonParent.h"
#include "game/combat/Blow.h"
#include "game/combat/EnemyRankParameters.h"
#include "game/combat/Vorn_DollController.h"

namespace engine {
class Camera;
struct Prefab;
}  // namespace engine

namespace game {

class BackPointsController;
class EnemiesSliderCanvas;
class GyroMoveController;
class SliderHandler;
class UI_ComboMeter;
class UI_OnHitTextPopup;
class UI_ResurrectionWindow;
class UI_StartBonusesCanvas;
class UI_Vorn_BeginFightPanel;
class UI_Vorn_FinalWindow;
class UI_Vorn_Helper;
class UI_Vorn_Joystick;
class UI_Vorn_Manipulator;
class Vorn_CameraController;
class WorldStopper;

// The director of a level scene: spawns the level's enemies, brings them in one after another,
// begins each fight and holds what the fight's components reach each other through. Fields
// that name a place in the scene hold the object at that place.
class UI_Vorn_MainCanvas : public SingletonParent {
 public:
  static constexpr float kDefaultFinalDrag = 2.0f;
  static constexpr float kDefaultFinalForce = 5.0f;

  engine::Ref<Vorn_DollController> playerDollController;
  engine::Ref<SliderHandler> hp_PlayerSlider;
  engine::Ref<SliderHandler> hp_EnemySlider;
  engine::Ref<GyroMoveController> finishLineObj;
  int currentEnemy = 0;
  std::vector<const engine::Prefab*> enemiesPrefabs;
  int enemiesCount = 0;
  engine::Ref<engine::GameObject> enemiesSpawnPoint;
  std::vector<engine::Ref<engine::GameObject>> movePoints;
  engine::Ref<engine::GameObject> deathPoint;
  std::vector<engine::Ref<Vorn_DollController>> enemyDollControllers;
  std::vector<engine::Ref<GyroMoveController>> enemiesMoveControllers;
  engine::Ref<EnemiesSliderCanvas> enemiesCanvas;
  engine::Ref<engine::GameObject> WidgetsContainer;
  engine::Ref<engine::GameObject> InfoCanvas;
  engine::Ref<engine::GameObject> VictoryCanvas;
  engine::Ref<engine::GameObject> DefeatCanvas;
  engine::Ref<WorldStopper> worldStopper;
  engine::Ref<engine::GameObject> FinishHimCanvas;
  engine::Ref<UI_Vorn_BeginFightPanel> beginFightPanel;
  engine::Ref<UI_StartBonusesCanvas> startBonusesCanvas;
  engine::Ref<UI_Vorn_FinalWindow> finalWindow;
  engine::Ref<UI_Vorn_Joystick> joystick;
  engine::Ref<UI_ComboMeter> Combometer;
  engine::Ref<UI_OnHitTextPopup> HitTexts;
  engine::Ref<UI_Vorn_Helper> helper;
  engine::Ref<UI_ResurrectionWindow> resurrectionWindow;
  bool HideManipulators = false;
  bool FollowToBone = false;
  float finalDrag = kDefaultFinalDrag;
  float finalForce = kDefaultFinalForce;
  const engine::Prefab* KnockEffect = nullptr;
  const engine::Prefab* BlockEffect = nullptr;
  float timeWaitEnableAnimator = 0.5f;
  int minParameter = 1;
  int maxParameter = 1;
  EnemyRankParameters rankParameters;
  bool record_mode = false;
  std::vector<engine::Ref<UI_Vorn_Manipulator>> widgets;
  bool fightBegin = false;
  engine::Ref<BackPointsController> backPointsController;
  engine::Ref<engine::GameObject> clone;
  engine::Ref<engine::GameObject> clone2;
  engine::Ref<engine::Camera> camera;
  bool result = false;
  engine::Ref<Vorn_CameraController> cameraController;
  const engine::Prefab* DmgNumbersPrefab = nullptr;
  // Every blow of the fight, heard by its sounds.
  engine::Event<const Blow&> blowLanded;

  static UI_Vorn_MainCanvas* Instance() { return instance.get(); }
  // The enemy being fought (or brought in); null before any enemy was spawned.
  Vorn_DollController* enemyDollController() const;

  void StartLevel();
  void BeginFight();
  void SpawnEnemies();
  engine::Routine NextEnemy();
  void EnemyDefeated();
  engine::GameObject* GetBone(const engine::GameObject* targetGO) const;
  void DestroyManipulators(const std::vector<BoneTargetInfo*>& bones);

  // --- outcomes: the first declared one holds until a resurrection clears it.
  static constexpr double kOutcomeHoldSeconds = 3.0;
  static constexpr double kImmunitySeconds = 3.0;
  void OnVictory();
  void OnDefeat();
  // Completes a defeat: the defeat overlay, the profile saved, the hand-over after a while.
  void ContinueDefeat();
  // Back into the same fight after a defeat: full health, both fighters at their start, a
  // short immunity for the player.
  void ResurrectPlayer();
  bool Result() const { return result; }
  engine::Routine PlayerImmunity_Coroutine();
  engine::Routine LoadScene_Coroutine(bool victory);
  // For a scene without a result window: a victory is paid and the next level loaded, a
  // defeat pays its consolation and the level starts over.
  void PayAndGoOn(bool victory);

  // --- effects
  engine::GameObject* CreateKnock(const glm::vec3& point);
  void CreateBlock(const glm::vec3& point);
  static engine::GameObject* MakeDmgNumbers(const glm::vec3& pos, const std::string& txt,
                                            bool isPlayer);
  static void ShowFatality();
  static void ShowKOd();

  // --- the run's report: health lost by either side counts as a blow.
  void RecordHealthLoss(const Vorn_DollController* fighter, float amount);
  int blowCount() const { return blows_; }
  int enemiesDefeated() const { return enemiesDefeated_; }
  float damageDealt() const { return damageDealt_; }
  float damageTaken() const { return damageTaken_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<UI_Vorn_MainCanvas> instance;

  void ApplyLevelRecord();
  bool LevelValid() const;
  engine::GameObject* SpawnEffect(const engine::Prefab* prefab, const glm::vec3& point);
  void PublishReport() const;
  // What the run report last got from here, with the report's count of clears then: a frame
  // with the same numbers writes nothing.
  struct Published {
    bool fightBegun = false;
    int spawned = 0, defeated = 0, blows = 0;
    const char* outcome = nullptr;
    bool hasPlayer = false;
    double playerHP = 0.0, dealt = 0.0, taken = 0.0;
    std::uint64_t clears = 0;
    bool operator==(const Published&) const = default;
  };
  mutable std::optional<Published> published_;

  bool registered_ = false;
  bool levelValid_ = true;
  int blows_ = 0;
  int enemiesDefeated_ = 0;
  float damageDealt_ = 0.0f;
  float damageTaken_ = 0.0f;
  const char* outcome_ = nullptr;
};

}  // namespace game
