/*
 * Hides all trees, then draws an index and shows, turns and scales that tree. With a nonzero seed
 * the draws come from a local generator, so the same seed and list repeat the same result with the
 * same standard library.
 */
#include "game/props/TreeRandomizer.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void TreeRandomizer::Start() {
  std::mt19937_64 own(seed);
  auto whole = [&](int count) {  // 0 .. count inclusive
    return seed ? std::uniform_int_distribution<int>(0, count)(own)
                : engine::Random::Range(0, count + 1);
  };
  auto between = [&](float a, float b) {
    return seed ? std::uniform_real_distribution<float>(a, b)(own) : engine::Random::Range(a, b);
  };

  for (const auto& tree : Trees)
    if (tree) tree->SetActive(false);
  // Inclusive of the count: one draw past the last tree shows nothing.
  const int k = whole(static_cast<int>(Trees.size()));
  // With 3 trees k runs from 0 to 3, and 3 shows none. An empty list gives k = 0 and also returns
  // here, before any indexing.
  if (k >= static_cast<int>(Trees.size()) || !Trees[static_cast<size_t>(k)]) return;
  engine::GameObject* tree = Trees[static_cast<size_t>(k)];
  tree->SetActive(true);
  tree->transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), between(0.0f, 360.0f));
  const float x = between(0.5f, 0.9f);
  const float y = between(0.5f, 0.9f);
  const float z = between(0.5f, 0.9f);
  tree->transform()->SetLocalScale({x, y, z});
}

}  // namespace game
