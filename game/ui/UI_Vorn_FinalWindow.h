#pragma once

#include "engine/core/Component.h"

namespace game {

// The result window; rewards and the next load come with it.
class UI_Vorn_FinalWindow : public engine::Component {
 public:
  void OnVictory() {}
  void OnDefeat() {}
};

}  // namespace game
