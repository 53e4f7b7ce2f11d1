/*
 * Plays menu sounds on the Ui bus, and a click for each button press that the event system
 * reports.
 */
#include "game/audio/UiSounds.h"

#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/EventSystem.h"
#include "game/audio/SoundNames.h"

namespace game {

void PlayUiSound(std::string_view name, float volume) {
  engine::SoundParams p;
  p.volume = volume;
  p.bus = engine::AudioBus::Ui;
  engine::Audio::Play(name, p);
}

void UiSounds::Awake() {
  engine::EventSystem& events = engine::World::Current().System<engine::EventSystem>();
  // The handler holds this, so OnDestroy must remove it. It reads clickVolume at the click, so a
  // changed volume applies at once.
  listener_ = events.buttonClicked.AddListener(
      [this](engine::Button&) { PlayUiSound(sounds::kClick, clickVolume); });
}

void UiSounds::OnDestroy() {
  if (engine::EventSystem* events = engine::EventSystem::current())
    events->buttonClicked.RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace game
