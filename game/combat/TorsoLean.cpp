/*
 * Turns the offset of the head's target into a limited lean and swings the torso about the waist
 * by that angle. Start records the rest pose relative to the root, and FixedUpdate does nothing
 * until it has. Each step builds the pose from that rest pose, so errors do not pile up and the
 * fighter may move and turn.
 */
#include "game/combat/TorsoLean.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_DollController.h"

namespace game {

void TorsoLean::Start() {
  if (!fighter) fighter = GetComponent<Vorn_DollController>();
  if (!fighter || !torso || !fighter->head.Target) return;
  const glm::quat inv = glm::inverse(transform()->rotation());
  const glm::vec3 origin = transform()->position();
  torsoRest_ = inv * (torso->transform()->position() - origin);
  torsoRestRotation_ = inv * torso->transform()->rotation();
  headRest_ = inv * (fighter->head.Target->transform()->position() - origin);
  ready_ = true;
}

void TorsoLean::FixedUpdate() {
  if (!ready_ || !fighter || !torso || !fighter->head.Target) return;
  if (!fighter->isActiveAndEnabled() || !fighter->isLife || !torso->isKinematic()) return;
  const glm::quat rootRotation = transform()->rotation();
  const glm::vec3 origin = transform()->position();
  const glm::vec3 target =
      glm::inverse(rootRotation) * (fighter->head.Target->transform()->position() - origin);

  // The angle about the fighter's right (x) that turns the head's rest toward its target, both
  // seen from the waist; forward is +z, up +y in the root's frame.
  const glm::vec3 rest = headRest_ - waist;
  const glm::vec3 aim = target - waist;
  // With the rest straight above the waist and the target 1 ahead and 1 up, this gives 45 degrees,
  // which the default maxLean cuts to 40.
  float goal = glm::degrees(std::atan2(aim.z, aim.y) - std::atan2(rest.z, rest.y));
  // Must come before the clamp, which lets NaN through; lean_ builds on its last value and would
  // stay NaN.
  if (!std::isfinite(goal)) goal = 0.0f;
  goal = std::clamp(goal, -maxBack, maxLean);
  const float step = maxRate * engine::Time::fixedDeltaTime();
  // At 1400 degrees a second, a 0.02 s step changes the lean by at most 28 degrees.
  lean_ += std::clamp(goal - lean_, -step, step);

  const glm::quat turn = glm::angleAxis(glm::radians(lean_), glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 local = waist + turn * (torsoRest_ - waist);
  torso->MovePosition(origin + rootRotation * local);
  torso->MoveRotation(rootRotation * turn * torsoRestRotation_);
}

}  // namespace game
