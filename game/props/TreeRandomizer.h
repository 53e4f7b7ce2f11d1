#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Shows one of its trees, turned and sized at random, or none: with n trees, none in one case
// out of n + 1.
class TreeRandomizer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Trees;
  // 0 draws from the game's random numbers; anything else from a generator of its own seeded
  // with it, so that scenery does not shift the draws a fight makes.
  std::uint64_t seed = 0;

  void Start() override;
};

}  // namespace game
