/*
 * Stores the starting pose, then restores x, z and rotation on each physics step while keeping the
 * current height.
 */
#include "game/sandbox/PositionReturner.h"

#include "engine/core/Transform.h"

namespace game {

void PositionReturner::Start() {
  startPosition = transform()->position();
  startRotation = transform()->rotation();
}

void PositionReturner::FixedUpdate() {
  engine::Transform* t = transform();
  t->SetPositionAndRotation({startPosition.x, t->position().y, startPosition.z}, startRotation);
}

}  // namespace game
