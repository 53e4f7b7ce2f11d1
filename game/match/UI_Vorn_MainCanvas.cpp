/*
 * Takes one level from load to result. Awake fills the enemy lists and hides the overlays, Start
 * either opens the start-bonus screen or calls StartLevel, and NextEnemy brings in the enemy at
 * currentEnemy and opens its fight. EnemyDefeated moves that index on until the list is used up
 * and OnVictory follows; OnDefeat offers a resurrection or goes straight to ContinueDefeat. An
 * outcome that stands passes through LoadScene_Coroutine to the result window or to PayAndGoOn.
 * The two enemy lists share one index, and the counters kept along the way feed PublishReport.
 */
#include "game/match/UI_Vorn_MainCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/FaceController.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/WSUI_DmgNumbers.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/BackPointsController.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/match/Vorn_CameraController.h"
#include "game/match/WorldStopper.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace game {

namespace {
// An empty reference is skipped, so a scene may leave out optional panels without each caller
// testing for them.
void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
// Switches the whole object that owns the component, not just the component. References to a
// GameObject itself go to the plain overload above, which wins over a template.
template <class C>
void SetActive(const engine::Ref<C>& component, bool value) {
  if (component) component->gameObject()->SetActive(value);
}
// Keeps three decimals, e.g. 12.34567 becomes 12345.67, then 12346, then 12.346. The report
// compares these rounded values, so changes too small to show do not trigger a write.
double Round3(double v) {
  return std::round(v * 1000.0) / 1000.0;
}
}  // namespace

// The range check also covers an empty list: currentEnemy starts at 0, which is already out of
// range when nothing was spawned.
Vorn_DollController* UI_Vorn_MainCanvas::enemyDollController() const {
  if (currentEnemy < 0 || currentEnemy >= static_cast<int>(enemyDollControllers.size()))
    return nullptr;
  return enemyDollControllers[static_cast<size_t>(currentEnemy)].get();
}

// ---------------------------------------------------------------- creation

void UI_Vorn_MainCanvas::Awake() {
  // A second director stays inert: it spawns nothing and answers for nothing.
  registered_ = _Awake(instance, this, "UI_Vorn_MainCanvas");
  // registered_ also gates Start and PublishReport, so an instance that stops here never begins a
  // level or overwrites the report.
  if (!registered_) return;
  // Must come before SpawnEnemies, which copies enemyHP and enemyDamage from the level record into
  // each fighter.
  ApplyLevelRecord();
  SpawnEnemies();
  fightBegin = false;
  if (playerDollController) {
    playerDollController->hp_slider = hp_PlayerSlider;
    playerDollController->UpdateUI();
  } else {
    engine::Log::Error("UI_Vorn_MainCanvas: no player fighter in the scene");
  }
  // The campaign profile overrides the health and damage the scene gave the player; without a
  // GameManager the scene's values stay.
  if (GameManager* gm = GameManager::Instance(); gm && playerDollController) {
    playerDollController->SetMaxHP(gm->playerData.maxHP);
    playerDollController->Damage = gm->playerData.damage;
  }
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance())
    rankParameters.SetRank(loader->currentLevelData.rank);
  SetActive(VictoryCanvas, false);
  SetActive(DefeatCanvas, false);
  SetActive(finalWindow, false);
  // May still be null at this point; Start looks again before the first fight.
  camera = engine::Camera::main();
  if (camera) cameraController = camera->GetComponent<Vorn_CameraController>();
  result = false;
  if (startBonusesCanvas) startBonusesCanvas->Init();
  SetActive(startBonusesCanvas, false);
  SetActive(helper, false);
  SetActive(resurrectionWindow, false);
  PublishReport();
}

void UI_Vorn_MainCanvas::ApplyLevelRecord() {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader || loader->lastResultVictory || !loader->IsFirstBossLevel()) return;
  // Losing to the first boss softens it for the next try, again on every such load.
  engine::Log::Info("FIRST BOSS and DEFEAT !!!!!!!!!!!!!");
  LevelData& level = loader->currentLevelData;
  // The limits decide whether to reduce, they are not floors: 120 health becomes 84, while exactly
  // 100 stays. The change is made in the loader's own record, so a second pass over the same
  // record goes on from the lowered value: 200, 140, 98, then no further.
  if (level.enemyHP > 100.0f) level.enemyHP *= 0.7f;
  if (level.enemyDamage > 0.5f) level.enemyDamage *= 0.7f;
}

void UI_Vorn_MainCanvas::SpawnEnemies() {
  enemyDollControllers.clear();
  enemiesMoveControllers.clear();
  // StartLevel refuses to run while this is false, so a level without enemies logs an error
  // instead of counting as won.
  levelValid_ = enemiesCount >= 1 && !enemiesPrefabs.empty();
  if (!levelValid_) {
    engine::Log::Error("UI_Vorn_MainCanvas: the level has no enemies to spawn");
    return;
  }
  const glm::vec3 spawn =
      enemiesSpawnPoint ? enemiesSpawnPoint->transform()->position() : glm::vec3(0.0f);
  if (!enemiesSpawnPoint) engine::Log::Error("UI_Vorn_MainCanvas: no enemiesSpawnPoint");
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  for (int i = 0; i < enemiesCount; ++i) {
    // Drawn anew for each enemy, so one template can appear several times in a level and another
    // not at all.
    const int pick = engine::Random::Range(0, static_cast<int>(enemiesPrefabs.size()));
    const engine::Prefab* prefab = enemiesPrefabs[static_cast<size_t>(pick)];
    engine::GameObject* go = nullptr;
    {
      // The clone wakes only after it stands at the spawn point, so that it records that as
      // its start position.
      engine::BuildScope scope;
      go = engine::Instantiate(prefab);
      if (go) go->transform()->Teleport(spawn);
    }
    Vorn_DollController* fighter = go ? go->GetComponent<Vorn_DollController>() : nullptr;
    GyroMoveController* mover = go ? go->GetComponent<GyroMoveController>() : nullptr;
    // Both parts are required because the fighter and mover lists must stay the same length:
    // NextEnemy and EnemyDefeated use one index for both. A single bad clone makes the whole level
    // invalid even though the loop goes on; with three enemies and one failure, two are listed but
    // StartLevel still refuses.
    if (!fighter || !mover) {
      engine::Log::Error("UI_Vorn_MainCanvas: an enemy template lacks its fighter or its mover");
      if (go) engine::Destroy(go);
      levelValid_ = false;
      continue;
    }
    if (loader) {
      fighter->maxHp = loader->currentLevelData.enemyHP;
      fighter->Damage = loader->currentLevelData.enemyDamage;
    }
    mover->points = movePoints;
    mover->deadPoint = deathPoint;
    // These two pushes belong together; adding to one list alone would pair later fighters with
    // the wrong movers.
    enemyDollControllers.push_back(fighter);
    enemiesMoveControllers.push_back(mover);
    if (backPointsController) backPointsController->enemies.push_back(mover);
    if (enemiesCanvas) enemiesCanvas->AddNewFace(fighter);
  }
}

void UI_Vorn_MainCanvas::Start() {
  if (!registered_) return;
  if (!camera) {
    camera = engine::Camera::main();
    if (camera) cameraController = camera->GetComponent<Vorn_CameraController>();
  }
  GameManager* gm = GameManager::Instance();
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  // Without a campaign there are no prices or profile to consult, so the level starts at once.
  if (!gm || !loader) {
    SetActive(startBonusesCanvas, false);
    StartLevel();
    return;
  }
  const bool newWeapon = startBonusesCanvas && startBonusesCanvas->CheckExistNewWeapon();
  // On this path Start does not begin the level: NextEnemy and the countdown wait until StartLevel
  // is called from elsewhere.
  if ((startBonusesCanvas && startBonusesCanvas->CheckPrices()) || newWeapon) {
    SetActive(InfoCanvas, false);
    if (gm->globalCanvas) {
      gm->globalCanvas->gameObject()->SetActive(true);
      gm->globalCanvas->InitLevelPanel();
      SetActive(gm->globalCanvas->levelPanelGO, true);
    }
    SetActive(helper, false);
    SetActive(startBonusesCanvas, true);
    // At most one hint is given, and a new weapon goes first. The damage hint needs a lost
    // previous level and a passed CheckPriceDamage, and it is also reached when the weapon hint
    // was already shown before.
    if (!gm->playerData.isShowHelperFirstNewWeapon && newWeapon) {
      if (helper) helper->PointingWeapons();
    } else if (!loader->lastResultVictory && startBonusesCanvas->CheckPriceDamage()) {
      if (helper) helper->PointingDamage();
    }
  } else {
    SetActive(startBonusesCanvas, false);
    StartLevel();
  }
  // Lifted last, after the choice between bonus screen and fight, so the screen under it is
  // already in its final state.
  if (gm->globalCanvas) SetActive(gm->globalCanvas->BlackCanvas, false);
}

// ---------------------------------------------------------------- the enemy sequence

bool UI_Vorn_MainCanvas::LevelValid() const {
  // levelValid_ starts out true, so the list must be checked as well to refuse a start before
  // anything was spawned.
  return levelValid_ && !enemyDollControllers.empty();
}

void UI_Vorn_MainCanvas::StartLevel() {
  if (!LevelValid()) {
    engine::Log::Error("UI_Vorn_MainCanvas: the level is invalid; no fight can begin");
    return;
  }
  // Started ahead of the record_mode test: recording skips only the countdown, and NextEnemy still
  // opens the fight after its own wait.
  StartCoroutine(NextEnemy());
  if (record_mode) return;
  if (beginFightPanel) {
    // The panel keeps this action for later, so it holds a checked reference instead of a bare
    // this, in case the director is gone when the countdown ends.
    beginFightPanel->EndAction = [self = engine::Ref<UI_Vorn_MainCanvas>(this)] {
      if (self) self->BeginFight();
    };
    beginFightPanel->Show();
  } else {
    BeginFight();
  }
}

engine::Routine UI_Vorn_MainCanvas::NextEnemy() {
  // Taken before the wait and held as references, so that the rest of the routine stays with this
  // enemy even if currentEnemy changes meanwhile.
  engine::Ref<Vorn_DollController> enemy = enemyDollController();
  engine::Ref<GyroMoveController> mover =
      enemy ? enemiesMoveControllers[static_cast<size_t>(currentEnemy)] : nullptr;
  if (enemiesCanvas) enemiesCanvas->Next();
  if (backPointsController) backPointsController->NextEnemy();
  if (mover) mover->gameObject()->SetActive(true);
  if (cameraController && enemy) {
    // The camera's look point is hung from the new enemy and set to local zero, so it sits exactly
    // on the enemy's own point and moves with it from then on.
    if (cameraController->enemy_battle_lp && enemy->battleLookPointParent) {
      engine::Transform* lp = cameraController->enemy_battle_lp->transform();
      lp->SetParent(enemy->battleLookPointParent->transform());
      lp->SetLocalPosition(glm::vec3(0.0f));
    }
    cameraController->TakeEnemy(enemy.get());
  }
  // The enemy's object is already active during these two seconds, but its fighter component is
  // enabled only afterwards. The enemy may be destroyed in between, hence the test that follows.
  co_await engine::WaitForSeconds(2.0);
  if (!enemy) co_return;
  enemy->SetEnabled(true);
  // The bar passes to the new enemy; the beaten ones let go of it, so that nothing their
  // bodies still go through can write over the new enemy's health.
  for (const engine::Ref<Vorn_DollController>& other : enemyDollControllers)
    if (other && other.get() != enemy.get() && other->hp_slider.get() == hp_EnemySlider.get())
      other->hp_slider = nullptr;
  // Assigned before UpdateUI so that the refresh reaches the shared bar with this enemy's health.
  enemy->hp_slider = hp_EnemySlider;
  enemy->UpdateUI();
  BeginFight();
}

// Can run twice for the first enemy: with the panel's default timing NextEnemy gets here after 2 s
// and the countdown's end action after 2.2 s. Later enemies come only through NextEnemy. Any step
// added here has to bear being repeated.
void UI_Vorn_MainCanvas::BeginFight() {
  if (GameManager* gm = GameManager::Instance(); gm && gm->globalCanvas)
    SetActive(gm->globalCanvas->levelPanelGO, false);
  SetActive(InfoCanvas, true);
  Vorn_DollController* enemy = enemyDollController();
  if (enemy && enemy->pointsAnimator) enemy->pointsAnimator->SetEnabled(true);
  SetActive(WidgetsContainer, true);
  if (enemy)
    enemy->StartEnemyAnimationRandomizer("Num", minParameter, maxParameter, rankParameters);
  if (playerDollController) {
    if (playerDollController->faceController) playerDollController->faceController->OnAngry();
    // The player faces the current enemy's head target; EnemyDefeated clears this again, so the
    // gaze does not stay on a beaten enemy.
    playerDollController->LookTo = enemy ? enemy->head.Target : nullptr;
  }
  fightBegin = true;
  // Published right away, without waiting for the next LateUpdate.
  PublishReport();
}

void UI_Vorn_MainCanvas::EnemyDefeated() {
  ++enemiesDefeated_;
  if (playerDollController) {
    playerDollController->LookTo.reset();
    if (playerDollController->faceController) playerDollController->faceController->OnSmile();
  }
  // The mover is told to die before the index moves on; afterwards currentEnemy would point at the
  // next enemy.
  if (currentEnemy >= 0 && currentEnemy < static_cast<int>(enemiesMoveControllers.size()))
    if (GyroMoveController* mover = enemiesMoveControllers[static_cast<size_t>(currentEnemy)])
      mover->Die();
  // With two enemies, index 0 is below 1, so it becomes 1 and the next one comes in; at index 1
  // the test fails and the level is won. The index then stays on the last enemy, so
  // enemyDollController never runs past the list.
  if (currentEnemy < static_cast<int>(enemyDollControllers.size()) - 1) {
    ++currentEnemy;
    StartCoroutine(NextEnemy());
  } else {
    if (enemiesCanvas) enemiesCanvas->Next();
    OnVictory();
  }
  PublishReport();
}

// Turns a bone's target object back into the bone itself, searching the player first and then only
// the current enemy. Null means that neither of them owns the target.
engine::GameObject* UI_Vorn_MainCanvas::GetBone(const engine::GameObject* targetGO) const {
  if (!targetGO) return nullptr;
  for (const Vorn_DollController* fighter :
       {static_cast<const Vorn_DollController*>(playerDollController.get()),
        static_cast<const Vorn_DollController*>(enemyDollController())}) {
    if (!fighter) continue;
    for (const BoneTargetInfo* b : fighter->bones)
      if (b->Target.get() == targetGO) return b->Bone.get();
  }
  return nullptr;
}

// Bones without a target are skipped, since a null target would otherwise match every widget that
// has none either. The widgets list keeps its entries, which is why each one is tested before use.
void UI_Vorn_MainCanvas::DestroyManipulators(const std::vector<BoneTargetInfo*>& bones) {
  for (const BoneTargetInfo* b : bones)
    for (auto& widget : widgets)
      if (widget && b->Target && widget->targetGO.get() == b->Target.get())
        engine::Destroy(widget->gameObject());
}

// ---------------------------------------------------------------- outcomes

void UI_Vorn_MainCanvas::OnVictory() {
  // Whichever outcome comes first wins: if both fighters fall in the same exchange, the second
  // call returns here. Only ResurrectPlayer opens this gate again.
  if (result) return;
  result = true;
  outcome_ = "victory";
  PublishReport();
  SetActive(WidgetsContainer, false);
  SetActive(InfoCanvas, false);
  // The finishing blow's word would still be fading over the victory.
  SetActive(HitTexts, false);
  SetActive(VictoryCanvas, true);
  if (cameraController) cameraController->ShowPlayerVictory();
  if (playerDollController && playerDollController->baseAnimator) {
    // The animator is enabled before the trigger is set, so that it is running when asked to play.
    playerDollController->baseAnimator->SetEnabled(true);
    playerDollController->baseAnimator->SetTrigger("Victory");
  } else {
    engine::Log::Info(
        "UI_Vorn_MainCanvas: the player's fighter has no body animator; no victory "
        "animation");
  }
  // The scenery keeps scrolling and the finish line comes down the road.
  if (finishLineObj)
    finishLineObj->gameObject()->SetActive(true);
  else
    engine::Log::Error("UI_Vorn_MainCanvas: no finish line in the scene");
  // The victory overlay stays up for kOutcomeHoldSeconds before the hand-over.
  StartCoroutine(LoadScene_Coroutine(true));
}

void UI_Vorn_MainCanvas::OnDefeat() {
  if (result) return;
  // Stays true while the resurrection offer is open, so a late EnemyDefeated cannot turn the
  // defeat into a victory.
  result = true;
  outcome_ = "defeat";
  PublishReport();
  if (cameraController) cameraController->ShowEnemyVictory();
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  // The offer needs a rewarded ad that is already loaded as well as a window to show it in;
  // lacking either, the defeat is completed at once.
  if (loader && loader->adsManager && loader->adsManager->IsLoadReward() && resurrectionWindow) {
    // The HUD and the handles stay as they are while the offer is open.
    resurrectionWindow->gameObject()->SetActive(true);
    resurrectionWindow->Open();
  } else {
    if (loader && !loader->adsManager)
      engine::Log::Warning("UI_Vorn_MainCanvas: the campaign has no advertising; no resurrection");
    ContinueDefeat();
  }
  // Reached on both paths, so the world stops behind the offer as well as behind the defeat
  // overlay.
  if (worldStopper) worldStopper->Stop();
}

void UI_Vorn_MainCanvas::ContinueDefeat() {
  SetActive(InfoCanvas, false);
  SetActive(DefeatCanvas, true);
  // Saved before the three-second hold, so the profile does not depend on the scene change going
  // through.
  if (GameManager* gm = GameManager::Instance()) gm->playerData.SaveData();
  StartCoroutine(LoadScene_Coroutine(false));
}

void UI_Vorn_MainCanvas::ResurrectPlayer() {
  // Result and outcome_ are cleared together so that the resumed fight can be decided anew and the
  // report shows it as open. The blow, damage and defeat counts are kept and go on adding up
  // across the resurrection.
  result = false;
  outcome_ = nullptr;
  Vorn_DollController* enemy = enemyDollController();
  if (playerDollController) {
    // The maximum is set from the profile before ContinueGame, so the fighter resumes with the
    // right limit in place.
    if (GameManager* gm = GameManager::Instance())
      playerDollController->SetMaxHP(gm->playerData.maxHP);
    playerDollController->ContinueGame();
  }
  // The enemy keeps what health it had left.
  if (enemy) enemy->ContinueGame();
  SetActive(WidgetsContainer, true);
  if (cameraController) cameraController->ContinueGame();
  SetActive(VictoryCanvas, false);
  SetActive(DefeatCanvas, false);
  StartCoroutine(PlayerImmunity_Coroutine());
  if (enemy)
    enemy->StartEnemyAnimationRandomizer("Num", minParameter, maxParameter, rankParameters);
  PublishReport();
}

engine::Routine UI_Vorn_MainCanvas::PlayerImmunity_Coroutine() {
  // Held locally and tested again after the wait, because the fighter may be destroyed during
  // those seconds.
  engine::Ref<Vorn_DollController> player = playerDollController;
  if (!player) co_return;
  player->immunity = true;
  co_await engine::WaitForSeconds(kImmunitySeconds);
  if (player) player->immunity = false;
}

engine::Routine UI_Vorn_MainCanvas::LoadScene_Coroutine(bool victory) {
  co_await engine::WaitForSeconds(kOutcomeHoldSeconds);
  SetActive(VictoryCanvas, false);
  SetActive(DefeatCanvas, false);
  // The ad is requested after the overlays are hidden and before the result window is told. If
  // none is loaded, the hand-over simply continues.
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
      loader && loader->adsManager && loader->adsManager->IsLoadInterstitial())
    loader->adsManager->ShowInterstitial();
  if (finalWindow) {
    if (victory)
      finalWindow->OnVictory();
    else
      finalWindow->OnDefeat();
    // The window takes over from here; falling through would run PayAndGoOn on top of it.
    co_return;
  }
  // A scene without a result window still pays and goes on.
  PayAndGoOn(victory);
}

void UI_Vorn_MainCanvas::PayAndGoOn(bool victory) {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader) {
    engine::Log::Info("UI_Vorn_MainCanvas: no campaign; the level ends here");
    return;
  }
  if (victory) {
    // Pays before leaving: the level's result is recorded first and the scene change comes last.
    loader->OnVictory(1);
    loader->NextScene();
    return;
  }
  // A consolation in proportion to the damage done to the enemy being fought.
  const Vorn_DollController* enemy = enemyDollController();
  // Without an enemy the share left counts as full, which makes the reward zero. The same goes for
  // a health share that is not finite, since clamp would let NaN through into the integer cast.
  const float left = enemy ? enemy->percentHP() : 1.0f;
  // With a quarter of the enemy's health left and an award of 200, this gives (1 - 0.25) * 200 =
  // 150; fractions are cut off. The clamp keeps the result between zero and the full award. Only
  // the current enemy counts, not those beaten before it.
  const auto reward = static_cast<std::int32_t>(
      (1.0f - (std::isfinite(left) ? std::clamp(left, 0.0f, 1.0f) : 1.0f)) *
      static_cast<float>(loader->currentLevelData.levelAward));
  loader->OnDefeat(reward);
  loader->RestartScene();
}

// ---------------------------------------------------------------- effects

engine::GameObject* UI_Vorn_MainCanvas::SpawnEffect(const engine::Prefab* prefab,
                                                    const glm::vec3& point) {
  engine::GameObject* go = engine::Instantiate(prefab);
  if (!go) return nullptr;
  glm::vec3 p = point;
  // Pulled one unit toward the camera so that the effect stands in front of the bodies: with the
  // camera at z = 10, a hit at z = 2 is drawn at z = 3. A camera on the very same spot gives no
  // direction, and normalizing that would yield NaN, so the point is then left alone.
  if (camera) {
    const glm::vec3 toCamera = camera->transform()->position() - p;
    if (glm::dot(toCamera, toCamera) > 1e-12f) p += glm::normalize(toCamera);
  }
  go->transform()->SetPosition(p);
  // The lifetime is set here, so callers need not destroy what they get.
  engine::Destroy(go, 0.3f);
  return go;
}

engine::GameObject* UI_Vorn_MainCanvas::CreateKnock(const glm::vec3& point) {
  // One knock at a time: while the previous one is still there, new hits get null. Blocks use
  // clone2, so a knock and a block can show together.
  if (!KnockEffect || clone) return nullptr;
  engine::GameObject* go = SpawnEffect(KnockEffect, point);
  clone = go;
  return go;
}

void UI_Vorn_MainCanvas::CreateBlock(const glm::vec3& point) {
  if (!BlockEffect || clone2) return;
  clone2 = SpawnEffect(BlockEffect, point);
}

engine::GameObject* UI_Vorn_MainCanvas::MakeDmgNumbers(const glm::vec3& pos, const std::string& txt,
                                                       bool isPlayer) {
  // Static, so that callers need no director of their own; the template comes from the registered
  // one.
  UI_Vorn_MainCanvas* director = Instance();
  if (!director || !director->DmgNumbersPrefab) {
    engine::Log::Warning("UI_Vorn_MainCanvas: no damage-number template");
    return nullptr;
  }
  // glm takes w first, so this quaternion is the identity: the number appears unrotated. Unlike
  // SpawnEffect, no lifetime is set here.
  engine::GameObject* go =
      engine::Instantiate(director->DmgNumbersPrefab, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!go) return nullptr;
  if (auto* number = go->GetComponent<WSUI_DmgNumbers>()) number->SetText(txt, isPlayer);
  return go;
}

void UI_Vorn_MainCanvas::ShowFatality() {
  if (UI_Vorn_MainCanvas* d = Instance(); d && d->cameraController)
    d->cameraController->ShowFatality();
}

void UI_Vorn_MainCanvas::ShowKOd() {
  if (UI_Vorn_MainCanvas* d = Instance(); d && d->cameraController) d->cameraController->ShowKO();
}

// ---------------------------------------------------------------- the report

void UI_Vorn_MainCanvas::RecordHealthLoss(const Vorn_DollController* fighter, float amount) {
  // Counts calls, whatever the amount. Any fighter other than the player adds to the damage dealt.
  ++blows_;
  if (fighter == playerDollController.get())
    damageTaken_ += amount;
  else
    damageDealt_ += amount;
}

void UI_Vorn_MainCanvas::PublishReport() const {
  if (!registered_) return;
  using engine::Json;
  using engine::RunReport;
  Published now;
  now.fightBegun = fightBegin;
  now.spawned = static_cast<int>(enemyDollControllers.size());
  now.defeated = enemiesDefeated_;
  now.outcome = outcome_;
  // Kept apart from the health value so that the report can tell a missing player (null) from one
  // at zero health.
  now.hasPlayer = playerDollController != nullptr;
  now.playerHP = now.hasPlayer ? Round3(playerDollController->currentHP) : 0.0;
  now.blows = blows_;
  now.dealt = Round3(damageDealt_);
  now.taken = Round3(damageTaken_);
  // Part of the comparison, so that after the report is cleared the values are written again even
  // if none of them changed.
  now.clears = RunReport::clears();
  // The first call always writes, because an empty optional equals no value. The outcome is
  // compared by pointer, which works as long as outcome_ is set only from the one literal in
  // OnVictory and the one in OnDefeat.
  if (published_ == now) return;  // every frame asks; the numbers change a few times a fight
  published_ = now;
  RunReport::Set("fightBegun", now.fightBegun);
  RunReport::Set("enemiesSpawned", now.spawned);
  RunReport::Set("enemiesDefeated", now.defeated);
  RunReport::Set("outcome", now.outcome ? Json(now.outcome) : Json(nullptr));
  RunReport::Set("playerHP", now.hasPlayer ? Json(now.playerHP) : Json(nullptr));
  RunReport::Set("blows", now.blows);
  RunReport::Set("damageDealt", now.dealt);
  RunReport::Set("damageTaken", now.taken);
}

// Picks up changes that do not publish by themselves, such as the player's health and the totals
// from RecordHealthLoss.
void UI_Vorn_MainCanvas::LateUpdate() {
  PublishReport();
}

void UI_Vorn_MainCanvas::OnDestroy() {}

}  // namespace game
