/*
 * Scales rotation by the fixed step: 90 degrees per second at a 0.02 s step turns 1.8 degrees.
 */
#include "game/props/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotator::FixedUpdate() {
  transform()->Rotate(rotation * engine::Time::fixedDeltaTime(), engine::Space::Self);
}

}  // namespace game
