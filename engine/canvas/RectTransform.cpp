/*
 * Converts between anchored values and the local position a transform stores. Setters change the
 * anchored values, then rewrite the local position, and go on down the child rectangles when these
 * may be affected too. In the other direction, a local position written from outside is noticed in
 * OnTransformChanged and turned back into an anchored position. The last position written here and
 * a flag raised during the write tell the two directions apart. Sizes are not cached: they are
 * worked out through the parent chain on each request.
 */
#include "engine/canvas/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

bool Near(glm::vec2 a, glm::vec2 b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

}  // namespace

RectTransform::RectTransform(GameObject* owner) : Transform(owner) {
  // AsRect casts on this tag alone, so it has to be set before anything asks for the rectangle.
  SetFamilyTag(kFamilyTag);
}

const RectTransform* RectTransform::parentRect() const {
  return AsRect(parent());
}

Rect RectTransform::ParentRect() const {
  if (const RectTransform* p = parentRect()) return p->rect();
  return {};
}

glm::vec2 RectTransform::size() const {
  glm::vec2 parentSize(0.0f);
  if (const RectTransform* p = parentRect()) parentSize = p->size();
  // Anchors spanning the full width of an 800 wide parent with a sizeDelta of -40 give 760. The
  // recursion ends at the first parent that is not a RectTransform, which counts as size zero.
  return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

Rect RectTransform::rect() const {
  const glm::vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  const glm::vec2 aMin = pr.min() + anchorMin_ * pr.size();
  const glm::vec2 aMax = pr.min() + anchorMax_ * pr.size();
  // The pivot picks the point within the anchor span; when both anchors coincide it makes no
  // difference.
  return aMin + (aMax - aMin) * pivot_;
}

void RectTransform::ApplyPosition() {
  const glm::vec2 xy = AnchorReference() + anchoredPosition_;
  // Recorded before the early return and the write, so a later change is compared with the
  // position that the anchored values call for.
  synced_ = xy;
  const glm::vec3 current = localPosition();
  if (Near(glm::vec2(current), xy)) return;
  // Makes OnTransformChanged ignore this write; otherwise it would be handled like a change from
  // outside.
  applying_ = true;
  SetLocalPosition(glm::vec3(xy, current.z));
  applying_ = false;
}

void RectTransform::ApplyLayout() {
  // Self comes first, then the children, whose anchor points depend on this rectangle. The descent
  // stops at plain transforms, because rectangles below them see a parent of size zero.
  ApplyPosition();
  for (Transform* c : children())
    if (RectTransform* rt = AsRect(c)) rt->ApplyLayout();
}

void RectTransform::OnTransformChanged() {
  if (applying_) return;
  const glm::vec2 local(localPosition());
  if (parent() != lastParent_) {
    lastParent_ = parent();
    // Kept local values (SetParent(p, false), a new child): the anchored values hold and the
    // position follows the new parent. A kept world position moves the anchored values instead.
    if (!Near(local, synced_)) anchoredPosition_ = local - AnchorReference();
    ApplyLayout();
    return;
  }
  // With the anchor point at 50 and an anchored x of 10, synced_ is 60; writing a local x of 80
  // from outside makes the anchored x 30. Changes to z, rotation or scale alone leave the anchored
  // values untouched.
  if (!Near(local, synced_)) {
    anchoredPosition_ = local - AnchorReference();
    synced_ = local;
  }
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
  anchorMin_ = v;
  ApplyLayout();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
  anchorMax_ = v;
  ApplyLayout();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayout();
}
void RectTransform::SetPivot(glm::vec2 v) {
  pivot_ = v;
  // The size stays the same, but the rectangle shifts around its origin, so the children's anchor
  // points move too.
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  anchoredPosition_ = v;
  // Neither size nor pivot changes, so the children keep their local positions and need no pass.
  ApplyPosition();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
  sizeDelta_ = v;
  ApplyLayout();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
  // Moves the lower left corner and keeps the upper right one. With size 100, a centred pivot and
  // position 0, going from -50 to -30 gives size 80 and position 10, and the other corner stays at
  // 50.
  const glm::vec2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
  ApplyLayout();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  ApplyLayout();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  // With anchors at the corners, offsetMin = (left, bottom) and offsetMax = (-right, -top).
  sizeDelta_ = glm::vec2(-(left + right), -(bottom + top));
  // Solves offsetMin for the position, keeping the current pivot: margins of 10 left and 30 right
  // with pivot 0.5 give a sizeDelta of -40 and a position of -10.
  anchoredPosition_ = glm::vec2(left, bottom) + sizeDelta_ * pivot_;
  ApplyLayout();
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin_ = anchor;
  anchorMax_ = anchor;
  pivot_ = anchor;
  anchoredPosition_ = position;
  sizeDelta_ = size;
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  glm::vec2 parentSize(0.0f);
  if (const RectTransform* p = parentRect()) parentSize = p->size();
  // Inverts the formula in size(): to be 300 wide with anchors spanning an 800 wide parent,
  // sizeDelta becomes -500. The other axis is left alone.
  sizeDelta_[i] = s - (anchorMax_[i] - anchorMin_[i]) * parentSize[i];
  ApplyLayout();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  return {TransformPoint({r.xMin(), r.yMin(), 0.0f}), TransformPoint({r.xMin(), r.yMax(), 0.0f}),
          TransformPoint({r.xMax(), r.yMax(), 0.0f}), TransformPoint({r.xMax(), r.yMin(), 0.0f})};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
  // A screen-space canvas is flat in z = 0 of world space; elements may still be rotated or
  // moved in z, so intersect the screen ray (along -z) with the element's plane.
  const glm::mat4 inv = worldToLocalMatrix();
  const glm::vec3 p0 = glm::vec3(inv * glm::vec4(screen, 0.0f, 1.0f));
  const glm::vec3 dir = glm::vec3(inv * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  // The plane is seen edge-on and the ray never crosses it, so the division is skipped and the
  // untouched point is returned.
  if (std::fabs(dir.z) < 1e-6f) return glm::vec2(p0);
  const float t = -p0.z / dir.z;
  return glm::vec2(p0 + dir * t);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  return rect().Contains(ScreenToLocal(screen));
}

GameObject* NewUiObject(std::string name, Transform* parent) {
  return NewGameObject(std::move(name), parent, &MakeTransform<RectTransform>);
}

RectTransform* RectOf(const GameObject* obj) {
  return obj ? AsRect(obj->transform()) : nullptr;
}

RectTransform* RectOf(const Component* c) {
  return c ? RectOf(c->gameObject()) : nullptr;
}

}  // namespace engine
