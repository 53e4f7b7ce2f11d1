#pragma once

namespace game {

// The enemy's attack tuning steps; a level's record names one.
enum class EnemyRank : int { Rank_1 = 1, Rank_2 = 2, Rank_3 = 3, Rank_4 = 4, Rank_5 = 5 };

// How often and how fast an enemy's target animation picks attacks.
struct EnemyRankParameters {
  float BlendParameter = 0.0f;
  float minPeriod = 1.0f;
  float maxPeriod = 2.0f;
  float minAnimatorSpeed = 1.0f;
  float maxAnimatorSpeed = 1.0f;

  // Ranks outside 1..5 keep the current tuning.
  void SetRank(EnemyRank rank);
};

}  // namespace game
