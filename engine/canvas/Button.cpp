#include "engine/canvas/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
