#include "game/match/TerrainTransformer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TerrainTransformer::FixedUpdate() {
  engine::Transform* t = transform();
  const engine::Transform* parent = t->parent();
  const glm::vec3 step = Speed * engine::Time::deltaTime() * Direction;
  // Scenery hangs under an unscaled parent: its own axes in the parent are its local rotation,
  // so the move needs no inverse of the parent's matrix. Its world position is the parent's
  // matrix applied to the new local one: the piece's own world placement (and that of the
  // meshes below it) is left for whoever draws it to work out.
  if (parent && parent->lossyScale() != glm::vec3(1.0f)) {
    if (step != glm::vec3(0.0f)) t->Translate(step, engine::Space::Self);
    Wrap(t, t->position());
    return;
  }
  glm::vec3 local = t->localPosition();
  if (step != glm::vec3(0.0f)) {
    local += t->localRotation() * step;
    t->SetLocalPosition(local);
  }
  if (!parent) {
    Wrap(t, local);
    return;
  }
  // Summed as the parent's matrix times the piece's own sums it, so the piece lands where the
  // drawn transform will put it, to the last bit.
  const glm::mat4& m = parent->localToWorldMatrix();
  Wrap(t, glm::vec3(m[0] * local.x + m[1] * local.y + m[2] * local.z + m[3]));
}

void TerrainTransformer::Wrap(engine::Transform* t, glm::vec3 p) const {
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
