#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
}

namespace game {

// Plays a sound of the menus: the same bus as the menus, which keeps playing while the game
// is paused, and never slowed by slow motion. For the windows: one line per moment.
void PlayUiSound(std::string_view name, float volume = 1.0f);

// The click of every button in the world's canvases.
class UiSounds : public engine::Component {
 public:
  float clickVolume = 0.6f;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Event<engine::Button&>::Id listener_ = 0;
};

}  // namespace game
