#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace game {

class Vorn_DollController;

// Fills with the player's good blows. The slider shows the amount (its own range clips what is
// drawn; the amount itself has no cap) and nothing lowers it over time: only ClearCombo does.
// Reaching 0.9 tells the fighter once, until the meter is cleared.
class UI_ComboMeter : public engine::Component {
 public:
  static constexpr float kComplete = 0.9f;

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

  void Update() override;
};

}  // namespace game
