/*
 * Drives a doll's limbs with impulses toward their target objects. Start caches each limb's
 * rigidbody and turns off collisions across joints, and FixedUpdate then pushes every limb that
 * has both a bone and a target. Disabling the component ends the pushes and resets the drag of all
 * child bodies.
 */
#include "game/sandbox/DollController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

glm::vec3 DollController::Pull(const glm::vec3& d, float force, const glm::vec3& gravity) {
  const float m = glm::length(d);
  // With |d| = 2 and force 5 the first term is d itself, and 18/20 of gravity is subtracted.
  // Beyond 20 units the second factor turns negative, so gravity is added instead.
  return d * force * m / 10.0f - gravity * (20.0f - m) / 20.0f;
}

void DollController::Start() {
  for (BoneTargetInfo& b : Bones)
    if (b.Bone) b.BoneRB = b.Bone->GetComponent<engine::Rigidbody>();
  // Jointed neighbours would push each other apart.
  for (engine::Joint* joint : GetComponentsInChildren<engine::Joint>(true)) {
    engine::Rigidbody* other = joint->connectedBody();
    if (!other) continue;
    engine::Collider* mine = joint->GetComponent<engine::Collider>();
    engine::Collider* theirs = other->GetComponent<engine::Collider>();
    if (mine && theirs) engine::Physics::IgnoreCollision(mine, theirs);
  }
}

void DollController::FixedUpdate() {
  const glm::vec3 g = engine::Physics::gravity();
  for (BoneTargetInfo& b : Bones) {
    if (!b.Bone || !b.Target) continue;
    const glm::vec3 d = b.Target->transform()->position() - b.Bone->transform()->position();
    if (b.BoneRB) b.BoneRB->AddForce(Pull(d, b.Force, g), engine::ForceMode::Impulse);
    if (b.UseAngles) b.Bone->transform()->SetRotation(b.Target->transform()->rotation());
  }
}

void DollController::OnDisable() {
  for (engine::Rigidbody* rb : GetComponentsInChildren<engine::Rigidbody>(true)) {
    rb->SetDrag(0.0f);
    rb->SetAngularDrag(0.1f);
  }
}

}  // namespace game
