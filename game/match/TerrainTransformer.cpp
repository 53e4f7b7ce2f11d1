#include "game/match/TerrainTransformer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TerrainTransformer::FixedUpdate() {
  engine::Transform* t = transform();
  const glm::vec3 step = Speed * engine::Time::deltaTime() * Direction;
  // Scenery hangs under an unscaled parent: its own axes in the parent are its local rotation,
  // so the move needs no inverse of the parent's matrix.
  if (step != glm::vec3(0.0f)) {
    const engine::Transform* parent = t->parent();
    if (!parent || parent->lossyScale() == glm::vec3(1.0f)) {
      t->SetLocalPosition(t->localPosition() + t->localRotation() * step);
    } else {
      t->Translate(step, engine::Space::Self);
    }
  }
  glm::vec3 p = t->position();
  // The wrap is a jump back up (or down) the road, not a motion.
  if (p.z > Max) {
    p.z = Min;
    t->Teleport(p);
  } else if (p.z < Min) {
    p.z = Max;
    t->Teleport(p);
  }
}

void TerrainTransformer::Stop() {
  Speed = 0.0f;
  Direction = glm::vec3(0.0f);
}

}  // namespace game
