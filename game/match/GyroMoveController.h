#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

// Slides its object toward one target at a time: an enemy's walk-in and wander, a corpse
// carried off, the finish line. The moving itself comes with the level staging; until then the
// object stays where it was placed.
class GyroMoveController : public engine::Component {
 public:
  float speed = 0.0f;
  float switchTimerMin = 0.0f;
  float switchTimerMax = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> points;
  engine::Ref<engine::GameObject> deadPoint;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::GameObject> effectPoint;
  bool needAcceseration = true;
  bool isFinishLine = false;
  engine::Ref<GyroMoveController> corpseMover;
  engine::Ref<engine::GameObject> currentTarget;

  // Sends the object off to deadPoint.
  void Die() { currentTarget = deadPoint; }
};

}  // namespace game
