/*
 * Registers the pair with the physics engine once, at start, and does nothing unless both
 * colliders are set.
 */
#include "game/props/IgnoreCollision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

void IgnoreCollision::Start() {
  if (MyCollider && OtherCollider) engine::Physics::IgnoreCollision(MyCollider, OtherCollider);
}

}  // namespace game
