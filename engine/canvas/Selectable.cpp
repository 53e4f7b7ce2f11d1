/*
 * Turns pointer presses and the interactable flags into one colour on the target graphic. The
 * pointer handlers set and clear the pressed flag, and Update drops it once the control is
 * blocked. Each path ends in ApplyTint, which moves the shown tint towards the colour of the
 * current state.
 */
#include "engine/canvas/Selectable.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/core/Time.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the control's own object, so a group there counts too; a disabled group blocks
  // nothing.
  for (const Transform* t = transform(); t; t = t->parent())
    if (const CanvasGroup* g = CanvasGroupOn(t->gameObject());
        g && g->enabled() && !g->interactable)
      return false;
  return true;
}

Selectable::State Selectable::currentState() const {
  return StateFor(IsInteractable());
}

Selectable::State Selectable::StateFor(bool interactableNow) const {
  if (!interactableNow) return State::Disabled;
  return pointerDown_ ? State::Pressed : State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  ApplyTint(true);
}

void Selectable::OnDisable() {
  // Forgets the press, so the control does not look pressed when it is enabled again.
  pointerDown_ = false;
  ApplyTint(true);
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyTint(fadeDuration <= 0.0f);
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  pointerDown_ = false;
  ApplyTint(fadeDuration <= 0.0f);
}

void Selectable::Update() {
  // One look up the parents for both: nothing between here and the tint changes the groups.
  const bool interactableNow = IsInteractable();
  if (!interactableNow) pointerDown_ = false;
  ApplyTint(false, interactableNow);
}

void Selectable::ApplyTint(bool instant) {
  if (targetGraphic) ApplyTint(instant, IsInteractable());
}

void Selectable::ApplyTint(bool instant, bool interactableNow) {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  glm::vec4 target = normalColor;
  switch (StateFor(interactableNow)) {
    case State::Normal:
      target = normalColor;
      break;
    case State::Pressed:
      target = pressedColor;
      break;
    case State::Disabled:
      target = disabledColor;
      break;
  }
  // The first call jumps to its colour, as no earlier tint exists to fade from.
  if (instant || !tintInitialised_ || fadeDuration <= 0.0f) {
    shownTint_ = target;
    tintInitialised_ = true;
  } else {
    // Unscaled: buttons fade at the same pace in slow motion and while paused.
    const float step = std::min(1.0f, Time::unscaledDeltaTime() / fadeDuration);
    // Takes a share of the remaining gap: with 0.02 s frames and a 0.1 s duration, 0.8, then 0.64,
    // then 0.512 of it is left, until the snap below ends the fade.
    shownTint_ += (target - shownTint_) * step;
    if (glm::all(glm::lessThan(glm::abs(target - shownTint_), glm::vec4(1e-3f))))
      shownTint_ = target;
  }
  g->SetTint(shownTint_);
}

}  // namespace engine
