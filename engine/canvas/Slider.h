#pragma once

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/Event.h"

namespace engine {

// A value in a range shown by a fill rectangle (and an optional handle); an interactable slider
// follows the pointer when pressed or dragged.
class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Stretched from the start of its parent's rectangle to the value's fraction of it.
  Ref<RectTransform> fillRect;
  // Anchored at the value's fraction of its parent's rectangle.
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Sets the range (swapped when given backwards) and keeps the value inside it.
  void SetRange(float min, float max);
  void SetMinValue(float v) { SetRange(v, maxValue_); }
  void SetMaxValue(float v) { SetRange(minValue_, v); }

  float value() const { return value_; }
  // Kept inside the range (and rounded for whole numbers); listeners hear real changes only.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Keeps the fill in step with the value (the parent's rectangle may have changed).
  void UpdateVisuals();

 private:
  float Clamp(float v) const;
  void SetFromPointer(glm::vec2 screen);
  void Set(float v, bool notify);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace engine
