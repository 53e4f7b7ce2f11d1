#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/core/Event.h"

namespace engine {

// A control that runs its click listeners when clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // Clicks the button from code (the same rules as a pointer click).
  void Press();
};

}  // namespace engine
