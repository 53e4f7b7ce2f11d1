#pragma once

#include "engine/core/Component.h"

namespace game {

// The resurrection offer after a defeat; comes with the reward-offer windows.
class UI_ResurrectionWindow : public engine::Component {
 public:
  void Open() {}
};

}  // namespace game
