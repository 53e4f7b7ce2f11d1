#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UI_Vorn_Manipulator;

// The drag area that places the last-used handle's target under the pointer; comes with the
// player's controls.
class UI_Vorn_Joystick : public engine::Component {
 public:
  engine::Ref<UI_Vorn_Manipulator> currentManipulator;
};

}  // namespace game
