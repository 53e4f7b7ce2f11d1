#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// A rectangle in a rectangle's local space: x, y is the lower left corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
  }
};

// The placement of a UI element: a rectangle inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (0,0 = lower left, 1,1 = upper right);
// the element's size is the anchors' span of the parent plus sizeDelta, and its pivot (a fraction
// of its own rectangle) sits at anchoredPosition from the anchor point. Under a plain Transform
// (or none) the parent rectangle has no size, so the size is sizeDelta and anchoredPosition is
// the local position.
//
// The anchored values are the ones kept: when the parent's rectangle changes (a new screen size)
// the local position follows. Writing the local or world position directly (as any Transform
// allows) moves the anchored position to match. Local scale and rotation work as on any Transform.
class RectTransform : public Transform {
 public:
  static constexpr std::uint8_t kFamilyTag = 1;
  explicit RectTransform(GameObject* owner);

  // So that a Ref<RectTransform> reads as empty once the element's object is destroyed.
  const std::shared_ptr<ObjectLife>& life() const { return gameObject()->life(); }

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  const glm::vec2& sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);

  // The lower-left and upper-right corners relative to their anchors.
  glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  glm::vec2 offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
  }
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);

  // Fills the parent's rectangle, inset by the given margins.
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
  // Anchors, pivot and position at one point of the parent (0.5,0.5 = centre), with a fixed size.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  enum class Axis { Horizontal, Vertical };
  // Sets the size along one axis whatever the anchors are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local space, around the pivot.
  Rect rect() const;
  glm::vec2 size() const;
  // Lower left, upper left, upper right, lower right, in world space (screen pixels for elements
  // of a screen-space canvas).
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // Converts a screen point (world space of a screen-space canvas) to this rectangle's local
  // space, and tests it against the rectangle.
  glm::vec2 ScreenToLocal(glm::vec2 screen) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

 protected:
  void OnTransformChanged() override;

 private:
  const RectTransform* parentRect() const;
  Rect ParentRect() const;
  glm::vec2 AnchorReference() const;
  // Writes the local position that the anchored values give.
  void ApplyPosition();
  // The rectangle's size may have changed: place self and every child element again.
  void ApplyLayout();

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  // The local position last written from the anchored values, to tell our writes from others'.
  glm::vec2 synced_{0.0f};
  const Transform* lastParent_ = nullptr;
  bool applying_ = false;
};

// A new object with a RectTransform, under parent (or a root of the active scene).
GameObject* NewUiObject(std::string name, Transform* parent = nullptr);
// The object's RectTransform, or null when it has a plain Transform.
RectTransform* RectOf(const GameObject* obj);
RectTransform* RectOf(const Component* c);
// The transform as a RectTransform, or null.
inline RectTransform* AsRect(Transform* t) {
  return t && t->familyTag() == RectTransform::kFamilyTag ? static_cast<RectTransform*>(t)
                                                          : nullptr;
}
inline const RectTransform* AsRect(const Transform* t) {
  return t && t->familyTag() == RectTransform::kFamilyTag ? static_cast<const RectTransform*>(t)
                                                          : nullptr;
}

}  // namespace engine
