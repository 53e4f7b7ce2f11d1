#pragma once

#include <string>

#include "engine/audio/Mixer.h"

namespace engine {

// One sound the game asked for, as the audio system passed it on.
struct PlayedSound {
  std::string name;
  float volume = 1.0f;
  float pitch = 1.0f;  // after the time scale, when the sound follows it
  float pan = 0.0f;
  bool loop = false;
  AudioBus bus = AudioBus::Game;
  double time = 0.0;          // game seconds
  double unscaledTime = 0.0;  // real seconds
  bool known = false;         // the bank has a sound of that name
};

// Where the mix goes. A device with a clock of its own (a sound card) pulls from the mixer on
// its own thread between Start and Stop; one without (a file, the tests' recorder) is handed
// each game frame's worth of mix through Consume, on the game's thread.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  virtual int sampleRate() const { return 48000; }
  virtual bool hasOwnClock() const { return false; }
  // False with the reason when it cannot start; the game then plays silently.
  virtual bool Start(Mixer& /*mixer*/, std::string* /*error*/) { return true; }
  // Stops pulling (or closes the file); false with the reason when what was played could not
  // all be delivered.
  virtual bool Stop(std::string* /*error*/) { return true; }
  virtual void Consume(const float* /*stereo*/, int /*frames*/) {}
  // Told of every sound the game asks for, known or not.
  virtual void OnPlay(const PlayedSound& /*sound*/) {}
  // The application went to the background (true) or came back.
  virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace engine
