/*
 * Scales root canvases to the screen, lays out what lies under them, and draws or hit-tests their
 * elements. Canvases, world texts and layout targets register with one CanvasSystem, which keeps
 * bare pointers to them, so each must unregister before it goes. UpdateLayout fits the root
 * canvases first, then runs the targets parents first; drawing relies on this, since a fitted root
 * makes world space equal to screen pixels. CollectElements and RaycastTop walk the same sorted
 * canvases in opposite directions and must agree on what is skipped. Render ties it together:
 * layout, world texts, then canvas elements.
 */
#include "engine/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/UiRenderer.h"
#include "engine/canvas/WorldText.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// For callers that must cope with having no world or canvas system, such as a canvas being
// disabled; OnEnable uses System instead, which it needs to succeed.
CanvasSystem* SystemOrNull() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<CanvasSystem>() : nullptr;
}

// The tolerance keeps rounding in the scale division from making FitToScreen rewrite an unchanged
// rectangle at each layout.
bool NearlyEqual(glm::vec2 a, glm::vec2 b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

}  // namespace

// ---------------------------------------------------------------- Canvas

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
  // A scale of zero or less falls back to 1, because FitToScreen divides by the result.
  if (scaleMode == ScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  glm::vec2 reference = referenceResolution;
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // A 1080x1920 reference on a 2400x1080 screen becomes 1920x1080. A square screen counts as
  // upright here, so it leaves an upright reference alone and turns a wide one.
  if (referenceFollowsOrientation && (screen.x > screen.y) != (reference.x > reference.y))
    reference = glm::vec2(reference.y, reference.x);
  // A 1080x2400 screen against 1080x1920 gives ratios 1 and 1.25. Expand takes 1, for a canvas of
  // 1080x2400 units; Shrink takes 1.25, for 864x1920.
  const glm::vec2 ratio = screen / reference;
  switch (screenMatch) {
    case ScreenMatch::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatch::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatch::MatchWidthOrHeight:
      break;
  }
  const float logW = std::log2(ratio.x);
  const float logH = std::log2(ratio.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Mixing the logarithms makes opposite ratios cancel: 2 and 0.5 have logs 1 and -1, so m = 0.5
  // gives 2^0 = 1, where a plain average would give 1.25.
  return std::exp2(logW + (logH - logW) * m);
}

namespace {
// Matches by tag alone and the callers cast without a check, so a family tag may be set only by
// the class it stands for. Disabled components are returned too; callers test enabled()
// themselves.
const Component* FirstOfFamily(const GameObject* obj, std::uint8_t tag) {
  if (!obj) return nullptr;
  for (auto& c : obj->components())
    if (c->familyTag() == tag && !c->pendingDestroy()) return c.get();
  return nullptr;
}
}  // namespace

const Canvas* CanvasOn(const GameObject* obj) {
  return static_cast<const Canvas*>(FirstOfFamily(obj, kCanvasTag));
}

const CanvasGroup* CanvasGroupOn(const GameObject* obj) {
  return static_cast<const CanvasGroup*>(FirstOfFamily(obj, kCanvasGroupTag));
}

// Only an enabled canvas above counts, so a nested canvas becomes a root, fitted to the screen,
// while the canvases over it are disabled.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (const Canvas* c = CanvasOn(t->gameObject()); c && c->enabled()) return false;
  return true;
}

RectTransform* Canvas::rectTransform() const {
  return RectOf(gameObject());
}

void Canvas::Awake() {
  if (!rectTransform())
    Log::Error("Canvas on '" + gameObject()->name() +
               "' needs a RectTransform (make its object with NewUiObject); it draws nothing");
}

// Without a RectTransform the canvas is not registered, so it is neither laid out nor drawn.
void Canvas::OnEnable() {
  if (!rectTransform()) return;
  World::Current().System<CanvasSystem>().Register(this);
  // The result is dropped: the call is there so that the world has an event system once it has a
  // canvas.
  World::Current().System<EventSystem>();
  // Fitted at once, so that scaleFactor() and the rectangle can be read before the next layout.
  if (isRootCanvas()) FitToScreen();
}

void Canvas::OnDisable() {
  if (CanvasSystem* s = SystemOrNull()) s->Unregister(this);
}

// Runs at every layout, so each property is written only when it is off. The pivot is centred
// before the position is set, because the position then places the rectangle's middle: a 1080x2400
// screen at scale 1.25 gives 864x1920 units centred on pixel (540, 1200).
void Canvas::FitToScreen() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  scaleFactor_ = ScaleFactorFor(screen);
  const glm::vec2 size = screen / scaleFactor_;
  if (!NearlyEqual(rt->pivot(), glm::vec2(0.5f))) rt->SetPivot(glm::vec2(0.5f));
  if (!NearlyEqual(rt->sizeDelta(), size) || rt->anchorMin() != rt->anchorMax())
    rt->Place(glm::vec2(0.5f), rt->anchoredPosition(), size);
  // The canvas's world space is the screen's pixels.
  const glm::vec3 centre(screen * 0.5f, 0.0f);
  // The parent's scale is divided out so that the world scale equals scaleFactor_: a factor of 1.5
  // under a parent scaled by 2 needs a local 0.75. A zero parent scale is taken as 1 to avoid
  // dividing by it.
  glm::vec3 parentScale(1.0f);
  if (rt->parent()) parentScale = rt->parent()->lossyScale();
  const glm::vec3 scale(scaleFactor_ / (parentScale.x != 0 ? parentScale.x : 1.0f),
                        scaleFactor_ / (parentScale.y != 0 ? parentScale.y : 1.0f), 1.0f);
  if (glm::any(glm::greaterThan(glm::abs(rt->localScale() - scale), glm::vec3(1e-6f))))
    rt->SetLocalScale(scale);
  if (rt->rotation() != glm::quat(1, 0, 0, 0)) rt->SetRotation(glm::quat(1, 0, 0, 0));
  if (glm::length(rt->position() - centre) > 1e-4f) rt->SetPosition(centre);
}

void Canvas::ForceUpdateCanvases() {
  if (CanvasSystem* s = SystemOrNull()) s->UpdateLayout();
}

// ---------------------------------------------------------------- CanvasSystem

CanvasSystem::CanvasSystem() = default;
// Defined here because the header only declares UiRenderer, and unique_ptr needs the complete type
// to delete it.
CanvasSystem::~CanvasSystem() = default;

// A second registration keeps the first serial. A canvas that was unregistered and comes back gets
// a new, higher one, and so draws over others of equal sortingOrder.
void CanvasSystem::Register(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
  c->enableSerial_ = ++serial_;
  canvases_.push_back(c);
  targetsAdded_ = true;
}

// No flag is needed: UpdateLayout notices a lost root canvas by comparing its list of roots with
// the last one.
void CanvasSystem::Unregister(Canvas* c) {
  std::erase(canvases_, c);
}

void CanvasSystem::Register(WorldText* t) {
  if (std::find(worldTexts_.begin(), worldTexts_.end(), t) == worldTexts_.end())
    worldTexts_.push_back(t);
}

void CanvasSystem::Unregister(WorldText* t) {
  std::erase(worldTexts_, t);
}

// A component has one entry, and adding it again changes nothing, not even its kind. The depth of
// 0 is a placeholder that UpdateLayout fills in on its own copy.
void CanvasSystem::AddLayoutTarget(Component* c, LayoutKind kind) {
  for (const LayoutTarget& t : layoutTargets_)
    if (t.component == c) return;
  layoutTargets_.push_back({c, kind, 0});
  ++layoutAdditions_;
  targetsAdded_ = true;
}

// The counter moves only when an entry really went. It makes the kept order stale and tells a
// running layout to check its remaining targets.
void CanvasSystem::RemoveLayoutTarget(Component* c) {
  const auto removed =
      std::erase_if(layoutTargets_, [c](const LayoutTarget& t) { return t.component == c; });
  if (removed) ++layoutRemovals_;
}

// Fits the root canvases, rebuilds the target order if it is stale, then runs each target. May be
// entered again from a target's own layout code, which is why it iterates over copies.
void CanvasSystem::UpdateLayout() {
  // The lists are kept between frames (a layout runs every frame); a layout asked for during one
  // works on lists of its own.
  const bool outermost = layoutDepth_++ == 0;
  LayoutScratch own;
  LayoutScratch& scratch = outermost ? scratch_ : own;
  // Copied: layout code may enable or disable canvases.
  std::vector<Canvas*>& list = scratch.canvases;
  list.assign(canvases_.begin(), canvases_.end());
  std::vector<const Transform*>& roots = scratch.roots;
  roots.clear();
  for (Canvas* c : list) {
    // A nested canvas keeps the rectangle it has inside its parent; only roots take the screen's
    // size.
    if (!c->isRootCanvas()) continue;
    c->FitToScreen();
    roots.push_back(c->transform());
  }
  // Recorded before any target runs, so that targets added or objects moved by layout code still
  // show in layoutMayHaveMoved() afterwards.
  targetsAdded_ = false;
  laidOutScreen_ = glm::ivec2(Screen::width(), Screen::height());
  laidOutHierarchy_ = Transform::hierarchyChanges();
  // Only what lies under a root canvas is laid out, parents first; the order holds until targets
  // come or go, the root canvases change or objects move to other parents.
  if (!order_.valid || order_.roots != roots || order_.additions != layoutAdditions_ ||
      order_.removals != layoutRemovals_ || order_.hierarchy != Transform::hierarchyChanges()) {
    order_.targets.clear();
    for (LayoutTarget t : layoutTargets_) {
      bool under = false;
      t.depth = 0;
      // The walk starts at the target itself and goes on to the top, so a target on the root
      // canvas's own object counts as under it, with depth 1 if that object has no parent.
      for (const Transform* p = t.component->transform(); p; p = p->parent(), ++t.depth)
        under = under || std::find(roots.begin(), roots.end(), p) != roots.end();
      if (under) order_.targets.push_back(t);
    }
    // At equal depth the Screen targets come first, and the stable sort leaves the others in the
    // order they were added.
    std::stable_sort(order_.targets.begin(), order_.targets.end(),
                     [](const LayoutTarget& a, const LayoutTarget& b) {
                       if (a.depth != b.depth) return a.depth < b.depth;
                       return (a.kind == LayoutKind::Screen) > (b.kind == LayoutKind::Screen);
                     });
    order_.roots = roots;
    order_.additions = layoutAdditions_;
    order_.removals = layoutRemovals_;
    order_.hierarchy = Transform::hierarchyChanges();
    order_.valid = true;
  }
  // A copy: a layout may add or remove targets, or lay out again.
  std::vector<LayoutTarget>& order = scratch.order;
  order.assign(order_.targets.begin(), order_.targets.end());
  // While this count stands still no target has left, and the search through the list is skipped.
  // Once it moves, each later target is looked up by pointer before it is dereferenced, since it
  // may no longer exist.
  const std::uint64_t removals = layoutRemovals_;
  for (const LayoutTarget& t : order) {
    // A layout that switched another target off has taken it out of the list.
    if (layoutRemovals_ != removals &&
        std::none_of(layoutTargets_.begin(), layoutTargets_.end(),
                     [&t](const LayoutTarget& x) { return x.component == t.component; }))
      continue;
    Component* c = t.component;
    if (c->pendingDestroy() || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
    // The casts trust the kind given to AddLayoutTarget; a kind that does not match the
    // component's class is undefined behaviour.
    switch (t.kind) {
      case LayoutKind::Screen:
        static_cast<ScreenLayoutController*>(c)->ApplyScreenLayout();
        break;
      case LayoutKind::Group:
        static_cast<LayoutGroup*>(c)->SetLayout();
        break;
      case LayoutKind::Slider:
        static_cast<Slider*>(c)->UpdateVisuals();
        break;
    }
  }
  // An early return added above must lower the depth too, or every later layout would count as
  // nested and give up the kept lists.
  --layoutDepth_;
}

// Before the first layout this is true, as the initial screen size of -1 by -1 matches no real
// one.
bool CanvasSystem::layoutMayHaveMoved() const {
  return targetsAdded_ || laidOutScreen_ != glm::ivec2(Screen::width(), Screen::height()) ||
         laidOutHierarchy_ != Transform::hierarchyChanges();
}

// A nested canvas without overrideSorting is left out, since the walk of the canvas above it
// reaches its elements; listing it would draw them twice.
std::vector<Canvas*> CanvasSystem::SortedDrawCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->gameObject()->activeInHierarchy() && (c->overrideSorting || c->isRootCanvas()))
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

namespace {

// One look at an object's components: its first canvas and group, as GetComponent finds them,
// and whether it has graphics.
struct CanvasParts {
  const Canvas* canvas = nullptr;
  const CanvasGroup* group = nullptr;
  bool graphics = false;

  // Takes the first canvas and group even if disabled, and graphics is set by disabled graphics
  // too, so the walks still check enabled().
  explicit CanvasParts(const GameObject* obj) {
    for (auto& comp : obj->components()) {
      if (comp->pendingDestroy()) continue;
      switch (comp->familyTag()) {
        case kCanvasTag:
          if (!canvas) canvas = static_cast<const Canvas*>(comp.get());
          break;
        case kCanvasGroupTag:
          if (!group) group = static_cast<const CanvasGroup*>(comp.get());
          break;
        case kCanvasGraphicTag:
          graphics = true;
          break;
        default:
          break;
      }
    }
  }
  // A nested canvas that sorts itself is drawn on its own, in its own order, not as part of
  // the canvas being walked.
  bool DrawnApartFrom(const Canvas* owner) const {
    // The owner is exempt because the walk starts on its own object; otherwise a canvas with
    // overrideSorting would skip itself and draw nothing.
    return canvas && canvas != owner && canvas->enabled() && canvas->overrideSorting;
  }
};

void Collect(Transform* t, const Canvas* owner, float alpha, bool blocks,
             std::vector<CanvasElement>& out) {
  GameObject* obj = t->gameObject();
  if (!obj->activeInHierarchy()) return;
  const CanvasParts parts(obj);
  if (parts.DrawnApartFrom(owner)) return;
  if (parts.group && parts.group->enabled()) {
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Alpha and blocks are passed by value, so
    // a group affects its own subtree and not its siblings.
    alpha *= std::clamp(parts.group->alpha, 0.0f, 1.0f);
    blocks = blocks && parts.group->blocksRaycasts;
  }
  if (parts.graphics) {
    for (auto& comp : obj->components()) {
      if (comp->familyTag() != kCanvasGraphicTag || comp->pendingDestroy() || !comp->enabled())
        continue;
      out.push_back({static_cast<Graphic*>(comp.get()), alpha, blocks});
    }
  }
  // Children follow the object's own graphics, which puts them on top; TopHit depends on this
  // order.
  for (Transform* child : t->children()) Collect(child, owner, alpha, blocks, out);
}

// Collect's walk backwards, front to back: the first element under the point that catches the
// pointer, without listing the rest.
Graphic* TopHit(Transform* t, const Canvas* owner, bool blocks, glm::vec2 screen) {
  GameObject* obj = t->gameObject();
  if (!obj->activeInHierarchy()) return nullptr;
  const CanvasParts parts(obj);
  if (parts.DrawnApartFrom(owner)) return nullptr;
  if (parts.group && parts.group->enabled()) blocks = blocks && parts.group->blocksRaycasts;
  if (!blocks) return nullptr;  // nothing under a group that lets the pointer through catches it
  // Children before the object's own graphics, and both last to first: the exact reverse of
  // Collect. A change of order in one needs the same change in the other.
  const auto& children = t->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* g = TopHit(*it, owner, blocks, screen)) return g;
  if (!parts.graphics) return nullptr;
  const auto& comps = obj->components();
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    const Component* comp = it->get();
    if (comp->familyTag() != kCanvasGraphicTag || comp->pendingDestroy() || !comp->enabled())
      continue;
    auto* g = static_cast<Graphic*>(it->get());
    // A graphic that is no raycast target or is missed lets the search go on to what lies behind
    // it.
    if (g->raycastTarget && g->HitTest(screen)) return g;
  }
  return nullptr;
}

// A canvas drawn on its own still takes the opacity and the raycast blocking of groups above it.
void GroupsAbove(const Canvas* canvas, float& alpha, bool& blocks) {
  // Starts at the parent, because the walk applies a group on the canvas's own object itself;
  // starting there would count its alpha twice.
  for (const Transform* t = canvas->transform()->parent(); t; t = t->parent())
    if (const CanvasGroup* g = CanvasGroupOn(t->gameObject()); g && g->enabled()) {
      alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      blocks = blocks && g->blocksRaycasts;
    }
}

}  // namespace

// Lays nothing out, so the answer is as fresh as the last UpdateLayout. The alpha from GroupsAbove
// is not used: in this walk only blocksRaycasts makes a group let the pointer through.
Graphic* CanvasSystem::RaycastTop(glm::vec2 screen) const {
  const std::vector<Canvas*> canvases = SortedDrawCanvases();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    float alpha = 1.0f;
    bool blocks = true;
    GroupsAbove(*c, alpha, blocks);
    if (Graphic* g = TopHit((*c)->transform(), *c, blocks, screen)) return g;
  }
  return nullptr;
}

// Elements that let the pointer through are listed as well, since they are still drawn. The
// graphics are bare pointers, so use the list before anything can destroy them.
std::vector<CanvasElement> CanvasSystem::CollectElements() const {
  std::vector<CanvasElement> out;
  for (Canvas* c : SortedDrawCanvases()) {
    float alpha = 1.0f;
    bool blocks = true;
    GroupsAbove(c, alpha, blocks);
    Collect(c->transform(), c, alpha, blocks, out);
  }
  return out;
}

void CanvasSystem::Render() {
  if (!Application::graphicsAvailable()) return;
  UpdateLayout();
  // Made at the first draw, after the graphics check, so a world without graphics can run layouts
  // and never needs a renderer.
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>();
  if (!renderer_->Begin(Screen::width(), Screen::height())) return;
  std::vector<UiMesh> meshes;

  // World texts first, far to near, so the canvases stay on top of them.
  if (Camera* cam = Camera::main(); cam && !worldTexts_.empty()) {
    struct Item {
      WorldText* text;
      WorldText::Placement place;
    };
    std::vector<Item> items;
    for (WorldText* t : worldTexts_) {
      if (t->text.empty() || !t->isActiveAndEnabled()) continue;
      const WorldText::Placement p = t->PlaceOn(*cam);
      if (p.visible) items.push_back({t, p});
    }
    // Painted in this order, a nearer text covers a farther one.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.place.depth > b.place.depth; });
    for (const Item& it : items) {
      const WorldText* t = it.text;
      // A copy, so that the size in pixels for this view does not overwrite the component's own
      // settings.
      TextSettings s = *t;
      s.fontSize = it.place.pixelSize;
      // The outline keeps its proportion to the glyphs: width 0.2 at font size 4, shown at 40
      // pixels, becomes 2 pixels.
      s.outlineWidth =
          t->fontSize > 0.0f ? t->outlineWidth * it.place.pixelSize / t->fontSize : 0.0f;
      // Wrapping and best fit work against a box, and the one passed to Layout has no size.
      s.wrap = false;
      s.bestFit = false;
      const Font& font = Font::Get(t->fontStyle);
      const TextLayout layout = font.Layout(t->text, s, glm::vec2(0.0f), glm::vec2(0.0f));
      // Laid out in an empty box, the text's alignment point is the origin: move it onto the
      // object's screen point.
      const glm::vec2 shift(it.place.screen);
      const glm::mat4 toScreen = glm::translate(glm::mat4(1.0f), glm::vec3(shift, 0.0f));
      auto emit = [&](glm::vec4 c, float threshold) {
        UiMesh m;
        m.kind = UiTextureKind::FontAtlas;
        m.font = &font;
        m.threshold = threshold;
        for (const GlyphQuad& g : layout.glyphs) m.AddQuad(g.min, g.max, g.uvMin, g.uvMax, c);
        renderer_->Draw(m, toScreen, 1.0f);
      };
      // The outline is drawn first so that the fill covers its inner part, and it takes the text's
      // alpha so that both fade together.
      if (s.outlineWidth > 0.0f)
        emit(t->outlineColor * glm::vec4(1, 1, 1, t->color.a),
             Font::OutlineThreshold(s.outlineWidth, s.fontSize));
      emit(t->color, 0.5f);
    }
  }

  for (const CanvasElement& e : CollectElements()) {
    // One list serves all elements; without the clear, earlier meshes would be drawn again with
    // this element's transform.
    meshes.clear();
    e.graphic->PopulateMesh(meshes);
    if (meshes.empty()) continue;
    // World space is already screen pixels under a fitted root canvas, so no further projection is
    // applied.
    const glm::mat4& toScreen = e.graphic->transform()->localToWorldMatrix();
    for (const UiMesh& m : meshes) renderer_->Draw(m, toScreen, e.alpha);
  }
  renderer_->End();
}

}  // namespace engine
