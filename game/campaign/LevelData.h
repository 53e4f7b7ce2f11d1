#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/EnemyRankParameters.h"

namespace engine {
struct Sprite;
}

namespace game {

// One level of the campaign: the scene to load, what winning it pays, and the enemies' tuning.
struct LevelData {
  std::string sceneName;
  std::int32_t levelAward = 100;
  std::int32_t ExperiencePoints = 100;
  float enemyHP = 100.0f;
  float enemyDamage = 5.0f;
  EnemyRank rank = EnemyRank::Rank_1;
};

// An ordered list of levels; the last one is the mission's boss.
struct Mission {
  std::vector<LevelData> levels;
  const engine::Sprite* iconMission = nullptr;
};

}  // namespace game
