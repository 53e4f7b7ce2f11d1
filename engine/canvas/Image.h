#pragma once

#include <span>
#include <string_view>

#include "engine/canvas/Graphic.h"

namespace engine {

// A sprite (or plain colour without one) drawn in the element's rectangle.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
  enum class Origin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

  const Sprite* sprite = nullptr;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  Origin fillOrigin = Origin::Left;
  bool fillClockwise = true;
  // Keeps the sprite's shape inside the rectangle (Simple and Filled).
  bool preserveAspect = false;

  // Fraction shown by a Filled image, kept within 0..1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);

  void PopulateMesh(std::vector<UiMesh>& out) const override;
  // "color" (4 floats) and "fillAmount" (1 float).
  bool ApplyAnimatedProperty(std::string_view property, std::span<const float> values) override;

  // Sets the rectangle's size to the sprite's size.
  void SetNativeSize();

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
