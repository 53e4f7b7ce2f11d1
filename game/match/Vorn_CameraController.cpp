/*
 * Chooses which virtual camera is live and where it looks as a fight goes on. Start takes the
 * fighters from the director, TakeEnemy swaps in each new enemy, and LateUpdate re-aims the
 * fatality shot if the enemy changed in some other way. The two victory methods place the look
 * points and leave the timed part to ShowWin_Coroutine, while ContinueGame undoes their shots
 * after a resurrection.
 */
#include "game/match/Vorn_CameraController.h"

#include "engine/cameras/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {

// Shots are switched through their objects; one the scene lacks is skipped.
void Switch(const engine::Ref<engine::VirtualCamera>& cam, bool on) {
  if (cam) cam->gameObject()->SetActive(on);
}

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& go) {
  return go ? go->transform() : nullptr;
}

// The topmost transform of the fighter's hierarchy, since the fighter component may sit on a
// child.
engine::Transform* RootOf(const engine::Ref<Vorn_DollController>& fighter) {
  return fighter ? fighter->transform()->root() : nullptr;
}

// Under the parent at the given local position.
void Attach(engine::Transform* point, const engine::Ref<engine::GameObject>& parent,
            const glm::vec3& local) {
  // The parent is set first because the local position is measured from it.
  if (!point || !parent) return;
  point->SetParent(parent->transform());
  point->SetLocalPosition(local);
}

// Copies the world position only; the point keeps its parent and rotation.
void MoveTo(const engine::Ref<engine::GameObject>& point,
            const engine::Ref<engine::GameObject>& to) {
  if (point && to) point->transform()->SetPosition(to->transform()->position());
}

// The scene's director, whose fighters the shots frame; null, with an error line, without one.
UI_Vorn_MainCanvas* FightDirector() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!director) engine::Log::Error("Vorn_CameraController: no match director in the scene");
  return director;
}

// One unit beyond `beaten`, on the far side from `winner`. Two fighters on the same spot give
// no direction; the point then goes along `fallback` instead of becoming NaN.
glm::vec3 Beyond(const glm::vec3& beaten, const glm::vec3& winner, const glm::vec3& fallback) {
  // For a beaten fighter at x = 3 and a winner at x = 1, the direction is (1, 0, 0) and the result
  // lies at x = 4.
  const glm::vec3 away = beaten - winner;
  const float len = glm::length(away);
  return beaten + (len > 1e-6f ? away / len : fallback);
}

}  // namespace

void Vorn_CameraController::Start() {
  UI_Vorn_MainCanvas* director = FightDirector();
  if (!director) return;
  playerDoll = director->playerDollController;
  // Only the player's look point is attached below; the enemy's is hung up by the director's
  // NextEnemy as each enemy comes in.
  enemyDoll = director->enemyDollController();
  if (playerDoll)
    Attach(TransformOf(player_battle_lp), playerDoll->battleLookPointParent, offsetBattlePoints);
  AimFatalityCamera();
}

void Vorn_CameraController::LateUpdate() {
  // Catches two cases: Start ran without a director, so nothing was aimed yet, or enemyDoll was
  // assigned without TakeEnemy.
  if (!aimed_ || aimedEnemy_.get() != enemyDoll.get()) {
    if (UI_Vorn_MainCanvas::Instance()) AimFatalityCamera();
  }
}

void Vorn_CameraController::TakeEnemy(Vorn_DollController* enemy) {
  enemyDoll = enemy;
  AimFatalityCamera();
}

void Vorn_CameraController::AimFatalityCamera() {
  // Noted before the early return, so that a missing shot or enemy does not make LateUpdate try
  // again every frame.
  aimedEnemy_ = enemyDoll;
  aimed_ = true;
  if (!vcam_ShowPlayerFatality || !enemyDoll) return;
  vcam_ShowPlayerFatality->lookAt = TransformOf(enemyDoll->FatalityLookPoint);
}

void Vorn_CameraController::ContinueGame() {
  // The outcome shots go off before the director is looked up, so they are cleared even if there
  // is none.
  Switch(vcam_ShowEnemy, false);
  Switch(vcam_ShowPlayer, false);
  Switch(vcam_ShowEnemyWin, false);
  Switch(vcam_ShowPlayerWin, false);
  Switch(vcam_ShowPlayerFatality, false);
  Switch(vcam_ShowEnemyKOd, false);
  UI_Vorn_MainCanvas* director = FightDirector();
  if (!director) return;
  playerDoll = director->playerDollController;
  enemyDoll = director->enemyDollController();
  // Local zero here, not offsetBattlePoints: the offset applies to the first placement only.
  if (playerDoll)
    Attach(TransformOf(player_battle_lp), playerDoll->battleLookPointParent, glm::vec3(0.0f));
  if (enemyDoll)
    Attach(TransformOf(enemy_battle_lp), enemyDoll->battleLookPointParent, glm::vec3(0.0f));
  AimFatalityCamera();
}

void Vorn_CameraController::ShowPlayerVictory() {
  if (player_win_lp) {
    MoveTo(player_win_lp, player_battle_lp);
    // Hung from the fighter's root so that the point follows the body while the win shot plays.
    if (engine::Transform* root = RootOf(playerDoll)) player_win_lp->transform()->SetParent(root);
  }
  if (vcam_ShowPlayerWin) {
    // Aimed before it is switched on, so the shot does not start out looking at an old target.
    vcam_ShowPlayerWin->lookAt = TransformOf(player_win_lp);
    Switch(vcam_ShowPlayerWin, true);
  }
  Switch(vcam_ShowEnemy, false);
  Switch(battleCamera, false);
  engine::Transform* enemyRoot = RootOf(enemyDoll);
  engine::Transform* playerRoot = RootOf(playerDoll);
  // Needs both fighters, as the point lies on the line through them.
  if (enemy_lose_lp && enemyRoot && playerRoot)
    enemy_lose_lp->transform()->SetPosition(
        Beyond(enemyRoot->position(), playerRoot->position(), glm::vec3(1.0f, 0.0f, 0.0f)));
  StartCoroutine(ShowWin_Coroutine(
      vcam_ShowPlayerWin ? engine::Ref<engine::GameObject>(vcam_ShowPlayerWin->gameObject())
                         : engine::Ref<engine::GameObject>()));
}

void Vorn_CameraController::ShowEnemyVictory() {
  if (enemy_win_lp) {
    MoveTo(enemy_win_lp, enemy_battle_lp);
    if (engine::Transform* root = RootOf(enemyDoll)) enemy_win_lp->transform()->SetParent(root);
  }
  // Only aimed here. Unlike the player's win shot, this one goes live a second later in
  // ShowWin_Coroutine, and vcam_ShowPlayer covers the time until then.
  if (vcam_ShowEnemyWin) vcam_ShowEnemyWin->lookAt = TransformOf(enemy_win_lp);
  engine::Transform* enemyRoot = RootOf(enemyDoll);
  engine::Transform* playerRoot = RootOf(playerDoll);
  if (player_lose_lp && enemyRoot && playerRoot)
    player_lose_lp->transform()->SetPosition(
        Beyond(playerRoot->position(), enemyRoot->position(), glm::vec3(-1.0f, 0.0f, 0.0f)));
  Switch(vcam_ShowPlayer, true);
  StartCoroutine(ShowWin_Coroutine(
      vcam_ShowEnemyWin ? engine::Ref<engine::GameObject>(vcam_ShowEnemyWin->gameObject())
                        : engine::Ref<engine::GameObject>()));
}

// An empty finalCam is allowed: the look points are still placed and released, only no shot is
// switched on.
engine::Routine Vorn_CameraController::ShowWin_Coroutine(engine::Ref<engine::GameObject> finalCam) {
  MoveTo(player_win_lp, player_battle_lp);
  MoveTo(enemy_win_lp, enemy_battle_lp);
  co_await engine::WaitForSeconds(1.0);
  // Placed again because the fighters may have moved during the second; the final shot should
  // start from where they are now.
  MoveTo(player_win_lp, player_battle_lp);
  MoveTo(enemy_win_lp, enemy_battle_lp);
  if (finalCam) finalCam->SetActive(true);
  co_await engine::WaitForSeconds(0.6);
  // Left in the world where the fighters were, so that the shot holds still from here on.
  if (player_win_lp) player_win_lp->transform()->SetParent(nullptr);
  if (enemy_win_lp) enemy_win_lp->transform()->SetParent(nullptr);
}

void Vorn_CameraController::ShowFatality() {
  // The fatality shot replaces the KO shot, whereas ShowKO leaves a running fatality shot on.
  Switch(vcam_ShowPlayerFatality, true);
  Switch(vcam_ShowEnemyKOd, false);
}

void Vorn_CameraController::ShowKO() {
  Switch(vcam_ShowEnemyKOd, true);
}

}  // namespace game
