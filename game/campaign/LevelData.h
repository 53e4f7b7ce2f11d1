#pragma once

#include <string>

#include "game/combat/EnemyRankParameters.h"

namespace game {

// One level of the campaign. Loading and paying levels come with the campaign itself.
struct LevelData {
  std::string sceneName;
  float enemyHP = 100.0f;
  float enemyDamage = 5.0f;
  EnemyRank rank = EnemyRank::Rank_1;
};

}  // namespace game
