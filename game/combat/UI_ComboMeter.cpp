/*
 * Copies the amount to the slider each frame and starts the fighter's combo move when the meter is
 * full. While MyDoll is unset the start is not used up, so it fires once a fighter is linked.
 */
#include "game/combat/UI_ComboMeter.h"

#include "engine/canvas/Slider.h"
#include "game/combat/Vorn_DollController.h"

namespace game {

void UI_ComboMeter::Update() {
  if (ComboSlider) ComboSlider->SetValue(amount);
  if (amount >= kComplete && MyDoll && !comboStarted) {
    MyDoll->StartComboMove();
    comboStarted = true;
  }
}

}  // namespace game
