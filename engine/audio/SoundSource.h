#pragma once

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

// Plays a sound of the bank from a scene object: once or looped, at its volume and pitch,
// panned by where the object stands on the screen. A loop stops when the object is
// disabled or destroyed, and starts again on enable when it plays by itself.
class SoundSource : public Component {
 public:
  std::string sound;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  // Plays when the object starts, and a loop again each time it is enabled.
  bool playOnStart = false;
  // Pan follows the object's place on the main camera's screen; off: centred.
  bool panFromScreen = true;
  // How far to the sides the screen's edges pan (0..1).
  float panWidth = 0.7f;
  bool followTimeScale = false;
  AudioBus bus = AudioBus::Game;

  void Play();
  void Stop();
  bool playingLoop() const { return loopVoice_ != 0; }

  // The pan of a world point on the main camera's screen; 0 without a camera or behind it.
  static float ScreenPan(const glm::vec3& world, float width = 0.7f);

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float Pan() const;

  VoiceId loopVoice_ = 0;
};

}  // namespace engine
