#pragma once

#include "engine/canvas/EventSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class UI_Vorn_Manipulator;

// A drag area that puts the target of the last-used handle under the pointer: dragging across it
// carries that target along in the world's x-y plane, at the target's own depth. It comes with
// the player's controls; handles tell it when their drag begins.
class UI_Vorn_Joystick : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  engine::Ref<engine::Camera> camera;
  // The handle whose drag began last.
  engine::Ref<UI_Vorn_Manipulator> currentManipulator;

  void Start() override;
  void OnBeginDrag(engine::PointerEventData& /*eventData*/) override {}
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& /*eventData*/) override {}
};

}  // namespace game
