/*
 * Holds a number within a range and mirrors it in the anchors of the fill and handle. Pointer
 * positions become a fraction of the track, then a value, and pass through Set like values given
 * by code. Set limits the value, moves the visuals and then tells the listeners, so a listener
 * sees the slider already updated.
 */
#include "engine/canvas/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/core/World.h"

namespace engine {

float Slider::Clamp(float v) const {
  // NaN would pass through std::clamp and then differ from every stored value, so it becomes the
  // minimum.
  if (std::isnan(v)) v = minValue_;
  v = std::clamp(v, minValue_, maxValue_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
  if (min > max) std::swap(min, max);
  minValue_ = min;
  maxValue_ = max;
  // Narrowing 0..1 to 0..0.5 with the value at 1 moves it to 0.5, and listeners hear of it.
  Set(value_, true);
}

void Slider::Set(float v, bool notify) {
  const float clamped = Clamp(v);
  const bool changed = clamped != value_;
  value_ = clamped;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // An empty range has no fraction; 0 avoids dividing by zero.
  if (maxValue_ - minValue_ <= 0.0f) return 0.0f;
  return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  World::Current().System<CanvasSystem>().AddLayoutTarget(this, CanvasSystem::LayoutKind::Slider);
}

void Slider::OnDisable() {
  Selectable::OnDisable();
  // The world may already be gone here, unlike in OnEnable.
  if (World* w = World::CurrentOrNull())
    if (CanvasSystem* s = w->GetSystem<CanvasSystem>()) s->RemoveLayoutTarget(this);
}

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis =
      (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    glm::vec2 mn(0.0f), mx(1.0f);
    if (reversed) {
      // At t = 0.25 a reversed fill spans 0.75 to 1, a forward one 0 to 0.25.
      mn[axis] = 1.0f - t;
    } else {
      mx[axis] = t;
    }
    if (fill->anchorMin() != mn || fill->anchorMax() != mx) fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect.get()) {
    glm::vec2 mn(0.0f), mx(1.0f);
    // Equal anchors pin the handle to one point along the axis; across it the anchors stay at 0
    // and 1.
    mn[axis] = mx[axis] = reversed ? 1.0f - t : t;
    if (handle->anchorMin() != mn || handle->anchorMax() != mx) handle->SetAnchors(mn, mx);
  }
}

void Slider::SetFromPointer(glm::vec2 screen) {
  // The area the fill (or handle) moves in is the parent of the fill (or handle).
  const RectTransform* area = nullptr;
  if (RectTransform* f = fillRect.get()) area = AsRect(f->parent());
  if (!area)
    if (RectTransform* h = handleRect.get()) area = AsRect(h->parent());
  if (!area) area = RectOf(gameObject());
  if (!area) return;
  const Rect r = area->rect();
  const glm::vec2 local = area->ScreenToLocal(screen);
  const bool horizontal =
      direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float span = horizontal ? r.width : r.height;
  if (span <= 0.0f) return;
  float t = horizontal ? (local.x - r.xMin()) / span : (local.y - r.yMin()) / span;
  t = std::clamp(t, 0.0f, 1.0f);
  // A press 30 units into a 120 wide track gives 0.25, or 0.75 from right to left.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Asked again on each drag, so a slider blocked midway stops following.
  if (IsInteractable()) SetFromPointer(eventData.position);
}

}  // namespace engine
