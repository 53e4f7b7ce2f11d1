#pragma once

#include "engine/core/Component.h"

namespace game {

// The upgrade shop shown before a level. Prices and purchases come with the shop; until then
// nothing is affordable and no weapon has been earned.
class UI_StartBonusesCanvas : public engine::Component {
 public:
  void Init() {}
  bool CheckPrices() { return false; }
  bool CheckExistNewWeapon() { return false; }
  bool CheckPriceDamage() { return false; }
};

}  // namespace game
