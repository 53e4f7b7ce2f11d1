/*
 * Awake looks up the enemy and Start spawns by it, so the lookup comes before its use. Without a
 * prefab nothing happens; without an enemy a warning is logged instead.
 */
#include "game/props/SpawnObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"

namespace game {

void SpawnObject::Awake() {
  enemy = engine::GameObject::FindWithTag("Enemy");
}

void SpawnObject::Start() {
  if (!spawnedObject) return;
  if (!enemy) {
    engine::Log::Warning("SpawnObject: no object tagged \"Enemy\" to spawn by");
    return;
  }
  // The upper bound is exclusive, so each angle is a whole degree from 0 to 359.
  const glm::vec3 euler(static_cast<float>(engine::Random::Range(0, 360)),
                        static_cast<float>(engine::Random::Range(0, 360)),
                        static_cast<float>(engine::Random::Range(0, 360)));
  engine::Instantiate(spawnedObject, enemy->transform()->position() + spawnOffset,
                      engine::QuatFromEuler(euler));
}

}  // namespace game
