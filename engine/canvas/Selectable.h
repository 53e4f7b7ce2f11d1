#pragma once

#include <glm/glm.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/core/Component.h"

namespace engine {

class Graphic;

// Base of the controls that react to the pointer (buttons, sliders): the interactable flag and
// the colour tint of the target graphic for the normal, pressed and disabled looks.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class State { Normal, Pressed, Disabled };

  // A control that is not interactable is drawn greyed and takes no clicks or drags.
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // found on the same object when not set
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
  float fadeDuration = 0.1f;  // real seconds

  // Interactable, and not inside a canvas group that turns interaction off.
  bool IsInteractable() const;
  State currentState() const;
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void ApplyTint(bool instant);

 private:
  void ApplyTint(bool instant, bool interactableNow);
  State StateFor(bool interactableNow) const;
  bool pointerDown_ = false;
  glm::vec4 shownTint_{1.0f};
  bool tintInitialised_ = false;
};

}  // namespace engine
