#pragma once

#include "engine/core/Component.h"

namespace game {

// The tutorial pointer at a shop button; comes with the fight intro.
class UI_Vorn_Helper : public engine::Component {
 public:
  void PointingWeapons() {}
  void PointingDamage() {}
};

}  // namespace game
