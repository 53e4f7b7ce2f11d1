#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Rigidbody;
struct Prefab;
}  // namespace engine

namespace game {

// Slides its object in a straight line toward one target at a time, a fixed distance each
// physics step: an enemy's walk-in and its drift between wander points while it fights, a
// corpse carried off to the dead point, the finish line coming up after the last enemy. No path
// finding: every moving prop of the march is one of these.
class GyroMoveController : public engine::Component {
 public:
  // Emoji clones sit this far along the effect point's forward axis, at this scale.
  static constexpr float kEmojiForward = 0.3f;
  static constexpr float kEmojiScale = 0.4f;
  // The push a dying body gets: force, radius, and how far above the mover it comes from.
  static constexpr float kDeathPush = 10.0f;
  static constexpr float kDeathPushRadius = 10.0f;
  static constexpr float kDeathPushHeight = 2.0f;
  static constexpr float kDeathSpeedup = 15.0f;
  // The start boost: this much faster for the first second of the walk-in.
  static constexpr float kStartBoost = 5.0f;
  static constexpr double kStartBoostSeconds = 1.0;
  // How long a pushed body stays free before it is carried kinematically again.
  static constexpr double kDeadFreeSeconds = 3.0;

  float speed = 0.0f;
  float switchTimerMin = 0.0f;
  float switchTimerMax = 0.0f;
  // Wander targets; for the finish line, entry 0 is the goal.
  std::vector<engine::Ref<engine::GameObject>> points;
  engine::Ref<engine::GameObject> deadPoint;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::GameObject> effectPoint;
  std::vector<const engine::Prefab*> happyEffects;
  std::vector<const engine::Prefab*> angryEffects;
  bool needAcceseration = true;
  bool isFinishLine = false;
  engine::Ref<GyroMoveController> corpseMover;
  engine::Ref<engine::GameObject> currentTarget;

  // Sends the object off to deadPoint with an angry emoji, a push and a speed-up, and the
  // chain of corpse movers after it, each to its own dead point.
  void Die();
  bool dead() const { return dead_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Routine Wander();
  engine::Routine DeadSpeed();
  void PickTarget();
  void ShowEmoji(const std::vector<const engine::Prefab*>& effects);
  void DieHere();

  bool dead_ = false;
  bool warnedNoPoints_ = false;
};

}  // namespace game
