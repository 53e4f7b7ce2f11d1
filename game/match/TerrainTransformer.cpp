#include "game/match/TerrainTransformer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TerrainTransformer::FixedUpdate() {
  engine::Transform* t = transform();
  t->Translate(Speed * engine::Time::deltaTime() * Direction, engine::Space::Self);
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
