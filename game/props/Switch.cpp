/*
 * A click flips isOn, locks the button and starts a coroutine that moves the slider to the new
 * end, swaps the handle's sprite and unlocks the button. The lock keeps a second click from
 * starting a rival slide.
 */
#include "game/props/Switch.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void Switch::Start() {
  _button = GetComponent<engine::Button>();
  if (_button) _button->onClick.AddListener([this] { OnClickSwitchButton(); });
  if (transform()->childCount() > 0)
    _slider = transform()->GetChild(0)->gameObject()->GetComponent<engine::Slider>();
}

void Switch::OnClickSwitchButton() {
  isOn = !isOn;
  if (_button) _button->SetEnabled(false);
  StartCoroutine(Slide_Coroutine());
}

engine::Routine Switch::Slide_Coroutine() {
  const float end = isOn ? 1.0f : 0.0f;
  const engine::Sprite* sprite = isOn ? switchOn : switchOff;
  // From 0 to 1 at 10 units per second takes about 0.1 s; without a slider the loop is skipped and
  // the sprite changes directly.
  while (_slider && _slider->value() != end) {
    // The slider keeps the value inside its range, so the end is met exactly.
    const float step = kSlideSpeed * engine::Time::deltaTime();
    _slider->SetValue(_slider->value() + (end > _slider->value() ? step : -step));
    if (_slider->value() == end) break;
    co_await engine::NextFrame{};
  }
  if (switchHandle) switchHandle->sprite = sprite;
  co_await engine::WaitForEndOfFrame{};
  if (_button) _button->SetEnabled(true);
}

}  // namespace game
