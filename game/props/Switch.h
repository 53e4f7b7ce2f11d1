#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
class Slider;
struct Sprite;
}  // namespace engine

namespace game {

// A toggle on the canvas: a press flips isOn and slides the knob across; the button takes no
// press until the slide is over.
class Switch : public engine::Component {
 public:
  engine::Ref<engine::Image> switchHandle;
  const engine::Sprite* switchOn = nullptr;
  const engine::Sprite* switchOff = nullptr;
  bool isOn = false;
  engine::Ref<engine::Button> _button;  // on the same object
  engine::Ref<engine::Slider> _slider;  // on the first child

  // Slider units per second.
  static constexpr float kSlideSpeed = 10.0f;

  void Start() override;
  void OnClickSwitchButton();

 private:
  engine::Routine Slide_Coroutine();
};

}  // namespace game
