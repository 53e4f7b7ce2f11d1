#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"

namespace engine {

struct SoundParams {
  float volume = 1.0f;
  float pitch = 1.0f;
  float pan = 0.0f;
  bool loop = false;
  // Started in slow motion, the sound plays lower and slower by the time scale.
  bool followTimeScale = false;
  AudioBus bus = AudioBus::Game;
};

struct AudioOptions {
  // Where the mix goes; none: the game runs silent.
  std::unique_ptr<AudioDevice> device;
  // Why there is no device, for the one line that says so.
  std::string silentReason = "no sound device";
  // Silent whatever the settings say (the command line's --mute).
  bool mute = false;
  // Recipes folder; empty: the assets' "sounds" folder.
  std::string soundsDir;
  // Off for tests that only read what was asked for.
  bool loadSounds = true;
};

// The game's sound: the bank of rendered sounds, the mixer and the device it plays through.
// Applies the player's settings ("sound.on", "sound.volume") at start and whenever they
// change, holds the game's sounds while game time stands still, and, for a device without a
// clock of its own, mixes each frame's worth of sound at the end of the frame.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(AudioOptions options);
  ~AudioSystem() override;

  // The current world's, or null.
  static AudioSystem* current();

  // Renders the sounds and starts the device; a device that cannot start leaves the game
  // silent, with one line saying why.
  void Start();
  // Stops the device (a recording is closed); false with the reason when it could not finish.
  bool Finish(std::string* error);

  // Plays a sound of the bank; 0 when nothing plays (unknown name, silent run). Every request
  // is passed to the device, heard or not.
  VoiceId Play(std::string_view name, const SoundParams& params = {});
  void Stop(VoiceId id);
  void SetVoice(VoiceId id, float volume, float pan);

  bool silent() const { return !device_; }
  bool muted() const { return muted_; }
  float masterVolume() const { return volume_; }
  Mixer& mixer() { return mixer_; }
  const SoundBank& bank() const { return bank_; }
  SoundBank& bank() { return bank_; }
  AudioDevice* device() { return device_.get(); }

  int order() const override { return 1100; }
  void BeginFrame() override;
  void EndFrame() override;
  void OnApplicationPause(bool paused) override;

 private:
  void ApplySettings();
  void FollowGameTime();

  AudioOptions options_;
  std::unique_ptr<AudioDevice> device_;
  Mixer mixer_;
  SoundBank bank_;
  bool started_ = false;
  bool deviceRunning_ = false;
  unsigned settingsRevision_ = ~0u;
  bool muted_ = false;
  float volume_ = 1.0f;
  bool gamePaused_ = false;
  double framesOwed_ = 0.0;
  std::vector<float> scratch_;
  std::set<std::string, std::less<>> unknownWarned_;
};

// The current world's sound, for game code: does nothing where there is none.
class Audio {
 public:
  static VoiceId Play(std::string_view name, const SoundParams& params = {});
  static void Stop(VoiceId id);
  static void SetVoice(VoiceId id, float volume, float pan);
};

}  // namespace engine
