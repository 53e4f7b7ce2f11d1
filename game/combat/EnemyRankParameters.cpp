#include "game/combat/EnemyRankParameters.h"

namespace game {

void EnemyRankParameters::SetRank(EnemyRank rank) {
  struct Row {
    float blend, minPeriod, maxPeriod, maxSpeed;
  };
  // Rank 3 tops out below rank 2 on purpose: it attacks more often instead.
  static constexpr Row kRows[] = {
      {0.1f, 1.5f, 2.5f, 1.1f},  {0.3f, 1.0f, 2.0f, 1.2f}, {0.5f, 1.0f, 1.5f, 1.15f},
      {0.7f, 0.9f, 1.1f, 1.25f}, {1.0f, 0.7f, 1.0f, 1.5f},
  };
  const int r = static_cast<int>(rank);
  if (r < 1 || r > 5) return;
  const Row& row = kRows[r - 1];
  BlendParameter = row.blend;
  minPeriod = row.minPeriod;
  maxPeriod = row.maxPeriod;
  minAnimatorSpeed = 1.0f;
  maxAnimatorSpeed = row.maxSpeed;
}

}  // namespace game
