/*
 * Places the children of a group in a row, a column or a grid. Enabling a group registers it with
 * the canvas system, which calls SetLayout; that collects the eligible children, works out sizes
 * and offsets from the upper left corner, and hands each result to PlaceChild. Sizes flow from
 * parent to child: a group reads its own rectangle and writes only to its children, which is why
 * parents have to run first. Writes are skipped when nothing has moved, so a settled layout costs
 * no further passes down the subtree.
 */
#include "engine/canvas/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/World.h"

namespace engine {
namespace {

const LayoutElement* ElementOf(const RectTransform* rt) {
  // The first layout element, found by its tag instead of a cast: groups run every frame.
  for (const auto& c : rt->gameObject()->components()) {
    // A disabled element ends the search with null; a second element behind it is not consulted.
    if (c->familyTag() != kLayoutElementTag || c->pendingDestroy()) continue;
    const auto* e = static_cast<const LayoutElement*>(c.get());
    return e->enabled() ? e : nullptr;
  }
  return nullptr;
}

// What a child asks for along an axis: its layout element's wish, a label's text, else nothing.
float Preferred(const RectTransform* rt, const LayoutElement* e, int axis) {
  if (e) {
    const float p = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // Zero counts as a real wish; only a negative value falls through to the label's text.
    if (p >= 0.0f) return p;
  }
  if (const Text* t = rt->gameObject()->GetComponent<Text>(); t && t->enabled())
    return axis == 0 ? t->preferredWidth() : t->preferredHeight();
  return 0.0f;
}

bool Near(glm::vec2 a, glm::vec2 b) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec2(1e-4f)));
}

}  // namespace

void LayoutGroup::OnEnable() {
  World::Current().System<CanvasSystem>().AddLayoutTarget(this, CanvasSystem::LayoutKind::Group);
}

void LayoutGroup::OnDisable() {
  // Unlike enabling, disabling has to cope with the world or the canvas system being gone.
  if (World* w = World::CurrentOrNull())
    if (CanvasSystem* s = w->GetSystem<CanvasSystem>()) s->RemoveLayoutTarget(this);
}

RectTransform* LayoutGroup::rect() const {
  return RectOf(gameObject());
}

std::vector<LayoutGroup::Child> LayoutGroup::Children() const {
  std::vector<Child> out;
  out.reserve(transform()->children().size());
  for (Transform* t : transform()->children()) {
    auto* rt = AsRect(t);
    // Plain transforms have no rectangle to place, and inactive or dying children must not hold a
    // gap in the row.
    if (!rt || !rt->gameObject()->activeSelf() || rt->gameObject()->pendingDestroy()) continue;
    const LayoutElement* e = ElementOf(rt);
    // A disabled element arrives here as null, so its ignoreLayout has no effect.
    if (e && e->ignoreLayout) continue;
    out.push_back({rt, e});
  }
  return out;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const Child& c : Children()) out.push_back(c.rect);
  return out;
}

void LayoutGroup::PlaceChild(RectTransform* parent, RectTransform* child, float x, float y, float w,
                             float h) {
  (void)parent;
  const glm::vec2 corner(0.0f, 1.0f);
  const glm::vec2 size(w, h);
  // Anchored positions point at the pivot and grow upwards, hence the pivot offset and the minus
  // sign. A 100x40 child with a centred pivot at x = 10, y = 20 gets (60, -40).
  const glm::vec2 pos(x + child->pivot().x * w, -(y + (1.0f - child->pivot().y) * h));
  if (child->anchorMin() != corner || child->anchorMax() != corner)
    child->SetAnchors(corner, corner);
  // Both anchors share one point, so sizeDelta is the full size. The comparison matters because
  // SetSizeDelta lays out the child's whole subtree.
  if (!Near(child->sizeDelta(), size)) child->SetSizeDelta(size);
  if (!Near(child->anchoredPosition(), pos)) child->SetAnchoredPosition(pos);
}

float LayoutGroup::AlignX() const {
  // Relies on the alignment values running row by row, three to a row: 5 gives 5 % 3 = 2, so 1.0
  // (right), and 5 / 3 = 1, so 0.5 (middle).
  return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f;
}
float LayoutGroup::AlignY() const {
  return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f;
}

// Works on a main axis (the direction of the row or column) and a cross axis, so one body serves
// both. The first pass collects wished sizes and flex weights, the second shares out the spare
// room, and the last one places the children.
void HorizontalOrVerticalLayoutGroup::Arrange(bool vertical) {
  RectTransform* self = rect();
  if (!self) return;
  // One list for the children and their numbers: a row is laid out every frame.
  std::vector<Child> kids = Children();
  // Past this point n is at least 1, so the unsigned n - 1 below cannot wrap.
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Rect r = self->rect();
  const int main = vertical ? 1 : 0, cross = 1 - main;
  const float innerMain =
      vertical ? r.height - padding.top - padding.bottom : r.width - padding.left - padding.right;
  const float innerCross =
      vertical ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom;
  const bool controlMain = vertical ? childControlHeight : childControlWidth;
  const bool controlCross = vertical ? childControlWidth : childControlHeight;
  const bool expandMain = vertical ? childForceExpandHeight : childForceExpandWidth;
  const bool expandCross = vertical ? childForceExpandWidth : childForceExpandHeight;
  const float alignMain = vertical ? AlignY() : AlignX();
  const float alignCross = vertical ? AlignX() : AlignY();
  const float padMain = vertical ? padding.top : padding.left;
  const float padCross = vertical ? padding.left : padding.top;

  const size_t n = kids.size();
  float sum = 0.0f, totalFlex = 0.0f;
  for (Child& k : kids) {
    const glm::vec2 own = k.rect->size();
    const LayoutElement* e = k.element;
    // A controlled size starts from what the child asks for, never from the size the group gave
    // it last time (that would only ever grow).
    float pref = controlMain ? Preferred(k.rect, e, main) : own[main];
    float prefCross = controlCross ? Preferred(k.rect, e, cross) : own[cross];
    const float f = e ? (vertical ? e->flexibleHeight : e->flexibleWidth) : -1.0f;
    // A flexible value of 0 or more wins over force expand, so an explicit 0 opts a child out of
    // the spare room.
    k.flex = f >= 0.0f ? f : (expandMain ? 1.0f : 0.0f);
    k.size = pref;
    k.cross = controlCross ? (expandCross ? innerCross : prefCross) : prefCross;
    sum += pref;
    totalFlex += k.flex;
  }
  // Two children wishing 50 and 90 in an inner width of 300 with spacing 10 leave 150. With
  // weights 2 and 1 they receive 100 and 50. When the children do not fit, spare is negative and
  // they keep their sizes.
  const float spare = innerMain - sum - spacing * static_cast<float>(n - 1);
  for (Child& k : kids) {
    k.slot = k.size;
    if (spare > 0.0f && totalFlex > 0.0f) {
      const float extra = spare * k.flex / totalFlex;
      // A controlled child grows into its share; an uncontrolled one keeps its size in a wider
      // slot.
      if (controlMain) k.size += extra;
      k.slot += extra;
    }
  }
  float total = spacing * static_cast<float>(n - 1);
  for (const Child& k : kids) total += k.slot;
  // Once the spare room has been shared out, total equals innerMain and this shift is zero. If the
  // children overflow it goes negative: alignment 0 spills past the end, 1 past the start, 0.5
  // evenly past both.
  float pos = padMain + (innerMain - total) * alignMain;
  for (const Child& k : kids) {
    // Only an uncontrolled child can be smaller than its slot; the group's alignment then places
    // it inside.
    const float inSlot = pos + (k.slot - k.size) * alignMain;
    const float crossPos = padCross + (innerCross - k.cross) * alignCross;
    if (vertical) {
      PlaceChild(self, k.rect, crossPos, inSlot, k.cross, k.size);
    } else {
      PlaceChild(self, k.rect, inSlot, crossPos, k.size, k.cross);
    }
    pos += k.slot + spacing;
  }
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rect();
  if (!self) return;
  const std::vector<RectTransform*> kids = LayoutChildren();
  if (kids.empty()) return;
  const Rect r = self->rect();
  const float innerW = r.width - padding.left - padding.right;
  const float innerH = r.height - padding.top - padding.bottom;
  const int n = static_cast<int>(kids.size());
  int cols = 1;
  const int count = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cols = count;
      break;
    case Constraint::FixedRowCount:
      // Rounds up so that every child finds a cell: 7 children in 2 rows need (7 + 1) / 2 = 4
      // columns.
      cols = (n + count - 1) / count;
      break;
    case Constraint::Flexible:
      // The last column has no spacing after it, so one spacing is added to the width: 320 with
      // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps an exact fit from
      // rounding down to 2. A step of zero or less puts everything in one row.
      cols = cellSize.x + spacing.x > 0.0f
                 ? static_cast<int>(
                       std::floor((innerW + spacing.x + 1e-3f) / (cellSize.x + spacing.x)))
                 : n;
      break;
  }
  // The upper limit makes alignment count only columns in use; the lower one keeps the divisions
  // below valid when not even one cell fits.
  cols = std::max(1, std::min(cols, n));
  const int rows = (n + cols - 1) / cols;
  const float contentW =
      static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  const float contentH =
      static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  // Alignment moves the block as a whole, so an incomplete last row still starts at the left.
  const float startX = padding.left + (innerW - contentW) * AlignX();
  const float startY = padding.top + (innerH - contentH) * AlignY();
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    PlaceChild(self, kids[static_cast<size_t>(i)],
               startX + static_cast<float>(col) * (cellSize.x + spacing.x),
               startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

}  // namespace engine
