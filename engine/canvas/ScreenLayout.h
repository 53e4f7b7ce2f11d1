#pragma once
// Placements that follow the screen's shape: the safe area, a placement per aspect, and a frame
// laid out for one reference size that scales to fit whatever room it is given. The canvas runs
// them every frame, parents first, before the layout groups below them.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;
class RectTransform;

// A component that places its own rectangle from its parent's (the canvas calls it).
class ScreenLayoutController : public Component {
 public:
  virtual void ApplyScreenLayout() = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  RectTransform* rect() const;
};

// Fills the part of the root canvas that the screen leaves clear (Screen::safeInsets), less a
// share of the canvas kept free on each edge (left, bottom, right, top; 0.08 at the bottom keeps
// a banner's strip clear). Put it on a child of a root canvas that covers the canvas.
class SafeArea : public ScreenLayoutController {
 public:
  glm::vec4 reserve{0.0f};

  void ApplyScreenLayout() override;
  // The insets it applies, in canvas units of the canvas it lies on (left, bottom, right, top).
  glm::vec4 InsetsIn(const Canvas& canvas) const;
};

// One placement of a rectangle in its parent (as RectTransform keeps it).
struct Placement {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};

  // At one point of the parent, pivot on it, a fixed size (RectTransform::Place).
  static Placement At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  // Along the parent's top, bottom, left or right between two fractions of that edge: a bar that
  // grows with the parent.
  static Placement Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 sizeDelta);
  void ApplyTo(RectTransform& rt) const;
};

// Picks the placement for the parent's shape: the last one whose fromAspect (width / height)
// the parent reaches; the first applies below them all. Portrait then landscape is
// {{0, upright}, {1, sideways}}.
class AspectLayout : public ScreenLayoutController {
 public:
  struct Variant {
    float fromAspect = 0.0f;
    Placement placement;
  };
  std::vector<Variant> variants;

  void ApplyScreenLayout() override;
  // The variant in use for a parent of that aspect; -1 without variants.
  int VariantFor(float aspect) const;
};

// Keeps its rectangle at `size` (the frame its children were laid out for), centred in its
// parent and scaled evenly to fit inside it, never above maxScale. A screen laid out for an
// upright phone reads the same on a taller one and shrinks into a sideways one.
class ScaleToFit : public ScreenLayoutController {
 public:
  glm::vec2 size{1080.0f, 1920.0f};
  float maxScale = 1.0f;

  void ApplyScreenLayout() override;
  float ScaleFor(glm::vec2 parentSize) const;
};

}  // namespace engine
