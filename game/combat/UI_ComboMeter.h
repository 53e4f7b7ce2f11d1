#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace game {

class Vorn_DollController;

// Fills with the player's good blows. The per-frame display and the full-meter call are built
// with the rest of the combat feedback.
class UI_ComboMeter : public engine::Component {
 public:
  engine::Ref<engine::Slider> ComboSlider;
  float amount = 0.0f;
  engine::Ref<Vorn_DollController> MyDoll;
  float addComboMultiplier = 1.0f;
  bool comboStarted = false;

  void GainCombo(float am) { amount += addComboMultiplier * am; }
  void ClearCombo() {
    amount = 0.0f;
    comboStarted = false;
  }
};

}  // namespace game
