#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

// The tutorial pointer: an animated hand that the director puts on one button of the upgrade
// shop before the level starts, to point out a newly earned weapon or the damage upgrade. It is
// hidden by others (the director, the shop) by switching its object off. Fields that
// name a rectangle hold the object that owns it.
class UI_Vorn_Helper : public engine::Component {
 public:
  static constexpr const char* kPointingDamage = "PointingDamage";
  static constexpr const char* kPointingWeapons = "PointingWeapons";

  engine::Ref<engine::Animator> animatorHelper;
  engine::Ref<engine::GameObject> mainRectTransform;
  engine::Ref<engine::GameObject> damageButton;
  engine::Ref<engine::GameObject> weaponsButton;

  // On the weapons button, shown, playing its pointing animation.
  void PointingWeapons();
  // On the damage-upgrade button, likewise.
  void PointingDamage();

 private:
  void PointAt(const engine::Ref<engine::GameObject>& button, const char* trigger);
};

}  // namespace game
