#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// An on-screen handle that drags one limb target. Dragging comes with the player's controls.
class UI_Vorn_Manipulator : public engine::Component {
 public:
  // The limb target this handle moves (the object owning that transform).
  engine::Ref<engine::GameObject> targetGO;
};

}  // namespace game
