#include "game/props/TreeRandomizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void TreeRandomizer::Start() {
  for (const auto& tree : Trees)
    if (tree) tree->SetActive(false);
  // Inclusive of the count: one draw past the last tree shows nothing.
  const int k = engine::Random::Range(0, static_cast<int>(Trees.size()) + 1);
  if (k >= static_cast<int>(Trees.size()) || !Trees[static_cast<size_t>(k)]) return;
  engine::GameObject* tree = Trees[static_cast<size_t>(k)];
  tree->SetActive(true);
  tree->transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), engine::Random::Range(0.0f, 360.0f));
  const float x = engine::Random::Range(0.5f, 0.9f);
  const float y = engine::Random::Range(0.5f, 0.9f);
  const float z = engine::Random::Range(0.5f, 0.9f);
  tree->transform()->SetLocalScale({x, y, z});
}

}  // namespace game
