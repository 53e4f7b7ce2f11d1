/*
 * Moves the object toward currentTarget in FixedUpdate, while the other methods steer it by
 * changing that target and the speed. Start either fixes on the goal point or runs Wander, which
 * picks a new target at random intervals. Die ends the wandering and sends the object, and the
 * corpse movers chained to it, to their dead points.
 */
#include "game/match/GyroMoveController.h"

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void GyroMoveController::Start() {
  // A corpse mover is enabled by the death that sends it off: it neither wanders nor cheers.
  if (dead_) return;
  if (isFinishLine) {
    if (!points.empty()) {
      currentTarget = points[0];
    } else {
      engine::Log::Warning("GyroMoveController: the finish line has no goal point");
    }
  } else {
    StartCoroutine(Wander());
  }
  ShowEmoji(happyEffects);
}

void GyroMoveController::PickTarget() {
  if (points.empty()) {
    if (!warnedNoPoints_) {
      warnedNoPoints_ = true;
      engine::Log::Warning("GyroMoveController: no wander points on '" + gameObject()->name() +
                           "'; it keeps its target");
    }
    return;
  }
  currentTarget =
      points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
}

engine::Routine GyroMoveController::Wander() {
  PickTarget();
  // Multiplied here and divided back later, rather than saved and restored, so that another boost
  // can overlap: speed 2 becomes 10, a fivefold release boost makes it 50, and the two divisions
  // bring it back to 2 in either order.
  speed *= kStartBoost;
  co_await engine::WaitForSeconds(kStartBoostSeconds);
  speed /= kStartBoost;
  for (;;) {
    // The same point may come up again, in which case the object keeps to it for another interval.
    PickTarget();
    co_await engine::WaitForSeconds(engine::Random::Range(switchTimerMin, switchTimerMax));
  }
}

void GyroMoveController::FixedUpdate() {
  engine::GameObject* target = currentTarget.get();
  if (!target) return;
  engine::Transform* t = transform();
  const glm::vec3 from = t->position();
  const glm::vec3 to = target->transform()->position();
  const glm::vec3 delta = to - from;
  const float distance = glm::length(delta);
  const float maxStep = speed * engine::Time::deltaTime();
  // A last step that would overshoot lands on the target instead: at speed 5 and a step of 0.02
  // seconds, anything within 0.1 snaps. The zero test also keeps the division below from a zero
  // distance.
  if (distance <= maxStep || distance <= 0.0f) {
    if (from != to) t->SetPosition(to);
    return;
  }
  if (maxStep <= 0.0f) return;
  t->SetPosition(from + delta * (maxStep / distance));
}

void GyroMoveController::ShowEmoji(const std::vector<const engine::Prefab*>& effects) {
  if (effects.empty()) return;
  const engine::Prefab* prefab =
      effects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(effects.size())))];
  if (!prefab) return;
  engine::Transform* parent = effectPoint ? effectPoint->transform() : transform();
  engine::GameObject* emoji = engine::Instantiate(prefab, parent);
  if (!emoji) return;
  emoji->transform()->SetLocalPosition(glm::vec3(0.0f, 0.0f, kEmojiForward));
  emoji->transform()->SetLocalScale(glm::vec3(kEmojiScale));
}

void GyroMoveController::Die() {
  // Follow the chain of corpse movers; a chain that loops back ends at the first repeat.
  std::vector<GyroMoveController*> visited;
  for (GyroMoveController* m = this; m;) {
    for (GyroMoveController* seen : visited)
      if (seen == m) return;
    visited.push_back(m);
    // Later movers in the chain may be waiting disabled and must be enabled for FixedUpdate to
    // carry them.
    if (m != this) m->SetEnabled(true);
    m->DieHere();
    m = m->corpseMover.get();
  }
}

void GyroMoveController::DieHere() {
  dead_ = true;
  ShowEmoji(angryEffects);
  // Has to come before DeadSpeed is started, or it would stop that routine too. It also keeps
  // Wander from replacing the dead point with a new target.
  StopAllCoroutines();
  if (needAcceseration) speed *= kDeathSpeedup;
  // With no dead point the target becomes null and FixedUpdate leaves the object in place.
  currentTarget = deadPoint;
  if (anim) anim->SetEnabled(false);
  if (rb) {
    // A kinematic body ignores forces, so it must be freed before the push.
    rb->SetIsKinematic(false);
    const glm::vec3 centre = transform()->position() + glm::vec3(0.0f, kDeathPushHeight, 0.0f);
    rb->AddExplosionForce(kDeathPush, centre, kDeathPushRadius, 0.0f, engine::ForceMode::Force);
  }
  // A mover on an inactive object cannot run routines; its body is left as it is.
  if (rb && gameObject()->activeInHierarchy()) StartCoroutine(DeadSpeed());
}

engine::Routine GyroMoveController::DeadSpeed() {
  if (!rb) co_return;
  co_await engine::WaitForSeconds(kDeadFreeSeconds);
  // Checked again because the body may have been destroyed during the wait.
  if (rb) rb->SetIsKinematic(true);
}

}  // namespace game
