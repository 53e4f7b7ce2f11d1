#pragma once

#include <glm/glm.hpp>

#include "engine/canvas/CanvasFamily.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Per-child wishes for layout groups.
class LayoutElement : public Component {
 public:
  LayoutElement() { SetFamilyTag(kLayoutElementTag); }
  bool ignoreLayout = false;
  // Negative: not set (the child's own size is used).
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  // Share of the spare room a controlling group hands out; 0 takes none.
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
};

struct Padding {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Arranges the active children of its object's rectangle. Children are anchored at the upper
// left corner and placed from there; the canvas runs groups every frame, parents first.
class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  virtual void SetLayout() = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  RectTransform* rect() const;
  std::vector<RectTransform*> LayoutChildren() const;
  // A laid-out child with its enabled layout element (or null), and the numbers a row or
  // column works out for it.
  struct Child {
    RectTransform* rect = nullptr;
    const LayoutElement* element = nullptr;
    float size = 0.0f, slot = 0.0f, cross = 0.0f, flex = 0.0f;
  };
  std::vector<Child> Children() const;
  // Puts a child's upper left corner at (x, y) from the group's upper left corner (y downwards).
  static void PlaceChild(RectTransform* parent, RectTransform* child, float x, float y, float w,
                         float h);
  float AlignX() const;  // 0 left, 0.5 centre, 1 right
  float AlignY() const;  // 0 top, 0.5 middle, 1 bottom
};

// A row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  // Whether the group sets its children's sizes (else it only places them).
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Spare room along each axis goes to the children (sizes when controlled, slots otherwise).
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

 protected:
  void Arrange(bool vertical);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void SetLayout() override { Arrange(false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void SetLayout() override { Arrange(true); }
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
};

}  // namespace engine
