#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Sits on a fist; keeps its interval timer but plays no part in a fight.
class FistsFX : public engine::Component {
 public:
  int FatalLayers = 0;
  std::vector<engine::Ref<engine::GameObject>> FXs;
  float Interval = 1.0f;
  float _intrvl = 0.0f;

  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& /*collision*/) override {}
};

}  // namespace game
