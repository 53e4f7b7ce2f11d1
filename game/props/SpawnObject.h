#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
struct Prefab;
}

namespace game {

// Drops a clone of spawnedObject by the scene's "Enemy" object, turned at random.
class SpawnObject : public engine::Component {
 public:
  const engine::Prefab* spawnedObject = nullptr;
  glm::vec3 spawnOffset{0.0f};
  engine::Ref<engine::GameObject> enemy;  // found at creation

  void Awake() override;
  void Start() override;
};

}  // namespace game
