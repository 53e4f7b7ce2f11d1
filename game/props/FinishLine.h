#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// A trigger volume: when a part of the player's fighter (layer "Plr1") leaves it, the objects
// of DisableOnFinish go off and then those of EnableOnFinish come on.
class FinishLine : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> DisableOnFinish;
  std::vector<engine::Ref<engine::GameObject>> EnableOnFinish;

  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
