#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class Vorn_DollController;

// Sits on the main camera and picks the level's shots: the battle view during the fight, the
// victory shots of either side, the finishing blow and the knock-out. It never moves a camera
// itself: it switches virtual cameras on and off (the brain decides which is live and blends)
// and moves the six look points those cameras aim at. The look points belong to the scene;
// they are re-parented and placed here, never created or destroyed. Fields that name a place
// in the scene hold the object at that place.
class Vorn_CameraController : public engine::Component {
 public:
  engine::Ref<engine::VirtualCamera> battleCamera;
  engine::Ref<engine::VirtualCamera> vcam_ShowEnemy;
  engine::Ref<engine::VirtualCamera> vcam_ShowPlayer;
  engine::Ref<engine::VirtualCamera> vcam_ShowEnemyWin;
  engine::Ref<engine::VirtualCamera> vcam_ShowPlayerWin;
  engine::Ref<engine::VirtualCamera> vcam_ShowPlayerFatality;
  engine::Ref<engine::VirtualCamera> vcam_ShowEnemyKOd;
  glm::vec3 offsetBattlePoints{0.0f};
  engine::Ref<engine::GameObject> player_battle_lp;
  engine::Ref<engine::GameObject> player_lose_lp;
  engine::Ref<engine::GameObject> player_win_lp;
  engine::Ref<engine::GameObject> enemy_battle_lp;
  engine::Ref<engine::GameObject> enemy_lose_lp;
  engine::Ref<engine::GameObject> enemy_win_lp;
  engine::Ref<Vorn_DollController> playerDoll;
  engine::Ref<Vorn_DollController> enemyDoll;

  // Back to the battle view with the director's current fighters (resurrection, a new player
  // fighter): every shot camera off, the battle look points on the fighters at local zero.
  void ContinueGame();
  // The player's victory shot, live at once.
  void ShowPlayerVictory();
  // The beaten player first, the enemy's victory shot from 1 s on.
  void ShowEnemyVictory();
  // The finishing-blow shot, aimed at the current enemy.
  void ShowFatality();
  void ShowKO();
  // Keeps the win look points on the fighters, brings in finalCam after 1 s and leaves the look
  // points where the fighters were 0.6 s later.
  engine::Routine ShowWin_Coroutine(engine::Ref<engine::GameObject> finalCam);

  // The director brings in a new enemy: every shot now concerns it.
  void TakeEnemy(Vorn_DollController* enemy);

  void Start() override;
  // Catches an enemy handed over by plain assignment of enemyDoll, so that the finishing-blow
  // shot always looks at the enemy being fought.
  void LateUpdate() override;

 private:
  void AimFatalityCamera();

  // The enemy the finishing-blow camera was last aimed at.
  engine::Ref<Vorn_DollController> aimedEnemy_;
  bool aimed_ = false;
};

}  // namespace game
