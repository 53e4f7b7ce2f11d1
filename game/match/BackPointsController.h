#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

class GyroMoveController;

// The line of waiting enemies behind the fighting area. The next in line waits at closePoint,
// the one after it at middlePoint; each release sends one enemy in (with a push of speed for
// its first two seconds) and moves the next two up.
class BackPointsController : public engine::Component {
 public:
  // A queued enemy stops moving up once it is this close (squared) to its waiting spot.
  static constexpr float kArriveSqrDistance = 5.0f;
  static constexpr float kReleaseBoost = 5.0f;
  static constexpr double kReleaseBoostSeconds = 2.0;

  engine::Ref<engine::GameObject> closePoint;
  engine::Ref<engine::GameObject> middlePoint;
  // The queue, in fighting order.
  std::vector<engine::Ref<GyroMoveController>> enemies;
  float speed = 0.0f;
  // The next enemy to release.
  int current = 0;

  void NextEnemy();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine NextEnemySpeedBoost(engine::Ref<GyroMoveController> mover);
  engine::Routine Move(engine::Ref<engine::GameObject> obj, engine::Ref<engine::GameObject> desto);
  void MoveUp(size_t index, const engine::Ref<engine::GameObject>& desto);
};

}  // namespace game
