#include "engine/canvas/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // First, while the button surely lives: its own listeners may close its window.
  if (EventSystem* events = EventSystem::current()) events->buttonClicked.Invoke(*this);
  onClick.Invoke();
}

}  // namespace engine
