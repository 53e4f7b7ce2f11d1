/*
 * Adds movementVector times the frame time, so the speed does not depend on the frame rate.
 */
#include "game/props/Movement.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Movement::Update() {
  transform()->SetPosition(transform()->position() + movementVector * engine::Time::deltaTime());
}

}  // namespace game
