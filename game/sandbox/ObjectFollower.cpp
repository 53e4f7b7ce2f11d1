/*
 * Moves an object after its target and grows its scale, both through the same capped step in
 * LateUpdate. Enabling it snaps it to the target at zero scale.
 */
#include "game/sandbox/ObjectFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

namespace {

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  // Returning the goal itself prevents overshoot.
  if (len <= maxStep || len < 1e-6f) return to;
  return from + d / len * maxStep;
}

}  // namespace

void ObjectFollower::OnEnable() {
  if (Target) transform()->SetPosition(Target->transform()->position());
  transform()->SetLocalScale(glm::vec3(0.0f));
}

void ObjectFollower::OnDisable() {
  transform()->SetLocalScale(glm::vec3(0.0f));
}

void ObjectFollower::LateUpdate() {
  if (!Target) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform* t = transform();
  t->SetPosition(MoveTowards(t->position(), Target->transform()->position(), Speed * dt));
  // The cap applies to the vector's length, so growing to (1, 1, 1) takes about 1.73 seconds.
  t->SetLocalScale(MoveTowards(t->localScale(), TargetScale, dt));
}

}  // namespace game
