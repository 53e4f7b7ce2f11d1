#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class GyroMoveController;

// The queue of waiting enemies; moving them up comes with the level staging.
class BackPointsController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> closePoint;
  engine::Ref<engine::GameObject> middlePoint;
  std::vector<engine::Ref<GyroMoveController>> enemies;
  float speed = 0.0f;
  int current = 0;

  void NextEnemy() { ++current; }
};

}  // namespace game
