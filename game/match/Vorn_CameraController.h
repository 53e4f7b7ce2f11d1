#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Vorn_DollController;

// Switches the level's camera shots. The shots come with the camera director; the look points
// and the fighters it frames are kept here already.
class Vorn_CameraController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player_battle_lp;
  engine::Ref<engine::GameObject> enemy_battle_lp;
  engine::Ref<Vorn_DollController> playerDoll;
  engine::Ref<Vorn_DollController> enemyDoll;

  void ShowPlayerVictory() {}
  void ShowEnemyVictory() {}
  void ShowFatality() {}
  void ShowKO() {}
  void ContinueGame() {}
};

}  // namespace game
