/*
 * Keeps the value and text before drawing them, so both can be read back even with no slider or
 * label set.
 */
#include "game/combat/SliderHandler.h"

#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"

namespace game {

void SliderHandler::Show(float fraction, const std::string& text) {
  shownValue_ = fraction;
  shownText_ = text;
  if (slider) slider->SetValue(fraction);
  if (label) label->text = text;
}

}  // namespace game
