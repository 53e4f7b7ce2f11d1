#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasFamily.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

class Graphic;
class RectTransform;
class WorldText;
class UiRenderer;

// A screen-space surface drawn over the 3D view. On a root object it covers the screen: its
// world space is screen pixels (origin bottom left) and its rectangle measures the screen in
// canvas units, scaled from a reference resolution. Its object needs a RectTransform (make it
// with NewUiObject).
//
// Canvases draw in ascending sortingOrder (equal orders in the order they were enabled); inside
// one, elements draw in hierarchy order, children over their parents. A canvas on a child of
// another canvas is part of its parent's drawing unless overrideSorting is set.
class Canvas : public Component {
 public:
  Canvas() { SetFamilyTag(kCanvasTag); }
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // How ScaleWithScreenSize meets a screen of another shape than the reference: blend the
  // width's and the height's ratios, or keep the whole reference on screen (Expand: the canvas
  // is at least the reference in both directions), or fill the screen with it (Shrink: at most).
  enum class ScreenMatch { MatchWidthOrHeight, Expand, Shrink };

  int sortingOrder = 0;
  bool overrideSorting = false;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  // 0 scales by the width's ratio, 1 by the height's, between them a geometric blend.
  float matchWidthOrHeight = 0.5f;
  ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
  // The reference turns with the screen: its long side lies along the screen's long side, so
  // that a layout made for a phone held upright keeps its proportions held sideways.
  bool referenceFollowsOrientation = false;
  // The scale for ConstantPixelSize.
  float constantScaleFactor = 1.0f;

  // Screen pixels per canvas unit for a screen of that size.
  float ScaleFactorFor(glm::vec2 screen) const;
  float scaleFactor() const { return scaleFactor_; }
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Runs layout groups and places root canvases on the screen for every canvas (the frame does
  // it before pointer events and before drawing; call it to read positions right after building).
  static void ForceUpdateCanvases();

 private:
  friend class CanvasSystem;
  void FitToScreen();
  float scaleFactor_ = 1.0f;
  std::uint64_t enableSerial_ = 0;
};

// Multiplies the opacity of a subtree and can switch off its interaction and pointer catching.
class CanvasGroup : public Component {
 public:
  CanvasGroup() { SetFamilyTag(kCanvasGroupTag); }
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// The object's first canvas or canvas group, as GetComponent finds them, told by the family tag
// (asked for every element and its parents each frame).
const Canvas* CanvasOn(const GameObject* obj);
const CanvasGroup* CanvasGroupOn(const GameObject* obj);

// One element a canvas draws or hit-tests, in drawing order.
struct CanvasElement {
  Graphic* graphic = nullptr;
  float alpha = 1.0f;          // canvas groups' opacity above it
  bool blocksRaycasts = true;  // canvas groups above it let the pointer through when false
};

// The canvases of a world: layout each frame, hit-testing order and drawing (after the 3D
// scene: its order is above the 3D renderer's). Made on first use.
class CanvasSystem : public WorldSystem {
 public:
  CanvasSystem();
  ~CanvasSystem() override;

  int order() const override { return 1000; }
  void Render() override;

  void Register(Canvas* c);
  void Unregister(Canvas* c);
  void Register(WorldText* t);
  void Unregister(WorldText* t);

  // Layout groups, sliders' fills and the screen fit of root canvases.
  void UpdateLayout();
  // What the layout runs, kept by the components' own OnEnable and OnDisable so that the layout
  // never searches the canvas trees: placements that follow the screen run before the layout
  // groups and slider fills of their object, parents before children.
  enum class LayoutKind { Screen, Group, Slider };
  void AddLayoutTarget(Component* c, LayoutKind kind);
  void RemoveLayoutTarget(Component* c);
  // True when canvases or layout targets came since the last layout (a screen built this frame).
  bool layoutTargetsAdded() const { return targetsAdded_; }
  // True when canvases or targets came, the screen changed size or objects moved to other
  // parents since the last layout: what the pointer alone does not lay out again.
  bool layoutMayHaveMoved() const;
  // Every drawn element of every canvas, back to front.
  std::vector<CanvasElement> CollectElements() const;
  // The frontmost element at a screen point that catches the pointer, if any: the first of
  // CollectElements from the back that blocks raycasts, is a raycast target and is hit.
  Graphic* RaycastTop(glm::vec2 screen) const;
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  const std::vector<WorldText*>& worldTexts() const { return worldTexts_; }

 private:
  std::vector<Canvas*> SortedDrawCanvases() const;
  std::vector<Canvas*> canvases_;
  std::vector<WorldText*> worldTexts_;
  struct LayoutTarget {
    Component* component;
    LayoutKind kind;
    int depth;
  };
  std::vector<LayoutTarget> layoutTargets_;
  std::uint64_t layoutRemovals_ = 0;
  std::uint64_t layoutAdditions_ = 0;
  bool targetsAdded_ = false;
  glm::ivec2 laidOutScreen_{-1, -1};
  std::uint64_t laidOutHierarchy_ = ~std::uint64_t{0};
  // The targets in the order they were last laid out, and what that order was worked out from.
  struct LayoutOrder {
    std::vector<LayoutTarget> targets;
    std::vector<const Transform*> roots;
    std::uint64_t additions = 0, removals = 0, hierarchy = 0;
    bool valid = false;
  };
  LayoutOrder order_;
  // The lists one layout works on, kept for the next frame's.
  struct LayoutScratch {
    std::vector<Canvas*> canvases;
    std::vector<const Transform*> roots;
    std::vector<LayoutTarget> order;
  };
  LayoutScratch scratch_;
  int layoutDepth_ = 0;
  std::uint64_t serial_ = 0;
  std::unique_ptr<UiRenderer> renderer_;
};

}  // namespace engine
