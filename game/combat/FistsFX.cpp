/*
 * Runs a timer down in fixed steps until it is negative.
 */
#include "game/combat/FistsFX.h"

#include "engine/core/Time.h"

namespace game {

void FistsFX::FixedUpdate() {
  if (_intrvl >= 0.0f) _intrvl -= engine::Time::fixedDeltaTime();
}

}  // namespace game
