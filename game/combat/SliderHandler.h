#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// The holder through which a fighter shows its health: a fill bar and a label. What was
// last shown is kept, so that the bar can be read back without drawing it.
class SliderHandler : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> label;

  void Show(float fraction, const std::string& text);

  float shownValue() const { return shownValue_; }
  const std::string& shownText() const { return shownText_; }

 private:
  float shownValue_ = 1.0f;
  std::string shownText_;
};

}  // namespace game
