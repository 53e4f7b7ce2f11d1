#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Shows one of its trees, turned and sized at random, or none: with n trees, none in one case
// out of n + 1.
class TreeRandomizer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Trees;

  void Start() override;
};

}  // namespace game
