/*
 * Adapts elements to the shape of the screen or of their parent: insetting them from unsafe edges,
 * switching placements by aspect ratio, or scaling a fixed-size block to fit. Each controller
 * registers with the canvas system while enabled and does its work in ApplyScreenLayout. That
 * method derives the wanted values from the current sizes and compares them with what the
 * rectangle holds before writing, so repeated runs with unchanged input do not lay out the subtree
 * again.
 */
#include "engine/canvas/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace engine {
namespace {

bool Near(glm::vec2 a, glm::vec2 b) {
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

// The root canvas above a transform, if any.
const Canvas* RootCanvasOf(const Transform* t) {
  const Canvas* found = nullptr;
  // Keeps climbing after a match, so the outermost enabled canvas wins and disabled ones are
  // passed over.
  for (; t; t = t->parent())
    if (const Canvas* c = CanvasOn(t->gameObject()); c && c->enabled()) found = c;
  return found;
}

glm::vec2 ParentSize(const RectTransform& rt) {
  if (const auto* p = AsRect(rt.parent())) return p->size();
  return glm::vec2(0.0f);
}

}  // namespace

void ScreenLayoutController::OnEnable() {
  World::Current().System<CanvasSystem>().AddLayoutTarget(this, CanvasSystem::LayoutKind::Screen);
}

void ScreenLayoutController::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (CanvasSystem* s = w->GetSystem<CanvasSystem>()) s->RemoveLayoutTarget(this);
}

RectTransform* ScreenLayoutController::rect() const {
  return RectOf(gameObject());
}

// ---------------------------------------------------------------- SafeArea

glm::vec4 SafeArea::InsetsIn(const Canvas& canvas) const {
  const float scale = canvas.scaleFactor() > 0.0f ? canvas.scaleFactor() : 1.0f;
  const glm::vec2 size = canvas.rectTransform() ? canvas.rectTransform()->size() : glm::vec2(0.0f);
  // With each side capped at 0.45, opposite reserves together take at most 0.9 of the canvas.
  const glm::vec4 r = glm::clamp(reserve, glm::vec4(0.0f), glm::vec4(0.45f));
  // Safe insets are divided by the scale to become canvas units; reserves are fractions of the
  // canvas size. At scale 2, an inset of 60 plus a reserve of 0.05 on a width of 800 gives 30 + 40
  // = 70.
  return Screen::safeInsets() / scale + glm::vec4(size.x, size.y, size.x, size.y) * r;
}

void SafeArea::ApplyScreenLayout() {
  RectTransform* rt = rect();
  const Canvas* canvas = RootCanvasOf(transform());
  if (!rt || !canvas) return;
  const glm::vec4 in = InsetsIn(*canvas);
  const glm::vec2 wantMin(in.x, in.y);
  // Right and top margins point inwards, so as corner offsets they are negative.
  const glm::vec2 wantMax(-in.z, -in.w);
  if (rt->anchorMin() == glm::vec2(0.0f) && rt->anchorMax() == glm::vec2(1.0f) &&
      Near(rt->offsetMin(), wantMin) && Near(rt->offsetMax(), wantMax))
    return;
  rt->Stretch(in.x, in.y, in.z, in.w);
}

// ---------------------------------------------------------------- Placement

Placement Placement::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  // The pivot sits on the anchor too, so position (-10, -10) at anchor (1, 1) leaves a margin of
  // 10 from the upper right corner.
  return {anchor, anchor, anchor, position, size};
}

Placement Placement::Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                          glm::vec2 position, glm::vec2 sizeDelta) {
  return {anchorMin, anchorMax, pivot, position, sizeDelta};
}

void Placement::ApplyTo(RectTransform& rt) const {
  // Only what differs: every setter lays the subtree out again.
  if (rt.anchorMin() != anchorMin || rt.anchorMax() != anchorMax)
    rt.SetAnchors(anchorMin, anchorMax);
  if (rt.pivot() != pivot) rt.SetPivot(pivot);
  if (!Near(rt.sizeDelta(), size)) rt.SetSizeDelta(size);
  if (!Near(rt.anchoredPosition(), position)) rt.SetAnchoredPosition(position);
}

// ---------------------------------------------------------------- AspectLayout

int AspectLayout::VariantFor(float aspect) const {
  if (variants.empty()) return -1;
  int chosen = 0;
  // The last match wins, so variants need ascending fromAspect values: with 0, 1 and 1.7, an
  // aspect of 1.5 picks index 1. Below all thresholds the first variant is used.
  for (int i = 0; i < static_cast<int>(variants.size()); ++i)
    if (aspect >= variants[static_cast<size_t>(i)].fromAspect) chosen = i;
  return chosen;
}

void AspectLayout::ApplyScreenLayout() {
  RectTransform* rt = rect();
  if (!rt) return;
  const glm::vec2 parent = ParentSize(*rt);
  // A parent without area has no aspect ratio; the element keeps the placement it has.
  if (parent.x <= 0.0f || parent.y <= 0.0f) return;
  const int i = VariantFor(parent.x / parent.y);
  if (i >= 0) variants[static_cast<size_t>(i)].placement.ApplyTo(*rt);
}

// ---------------------------------------------------------------- ScaleToFit

float ScaleToFit::ScaleFor(glm::vec2 parentSize) const {
  if (size.x <= 0.0f || size.y <= 0.0f || parentSize.x <= 0.0f || parentSize.y <= 0.0f) return 1.0f;
  // The tighter axis decides: a 400x300 block in an 800x450 parent gets min(2, 1.5) = 1.5. A
  // maxScale of zero or less sets no limit.
  const float fit = std::min(parentSize.x / size.x, parentSize.y / size.y);
  return maxScale > 0.0f ? std::min(fit, maxScale) : fit;
}

void ScaleToFit::ApplyScreenLayout() {
  RectTransform* rt = rect();
  if (!rt) return;
  // The rectangle keeps its design size and only the scale changes, so the children are laid out
  // in the same units at any parent size.
  Placement::At(glm::vec2(0.5f), glm::vec2(0.0f), size).ApplyTo(*rt);
  const float s = ScaleFor(ParentSize(*rt));
  const glm::vec3 scale(s, s, 1.0f);
  if (glm::any(glm::greaterThan(glm::abs(rt->localScale() - scale), glm::vec3(1e-5f))))
    rt->SetLocalScale(scale);
}

}  // namespace engine
