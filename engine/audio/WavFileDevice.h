#pragma once

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"

namespace engine {

// Records the mix to a 16-bit stereo WAV, paced by the game's frames instead of a sound card.
class WavFileDevice final : public AudioDevice {
 public:
  // The file is made at once, so that a path that cannot be written is known before the run.
  bool Open(const std::string& path, std::string* error) {
    return writer_.Open(path, sampleRate(), 2, error);
  }
  const char* name() const override { return "file"; }
  void Consume(const float* stereo, int frames) override { writer_.Write(stereo, frames); }
  bool Stop(std::string* error) override { return writer_.Close(error); }
  const WavWriter& writer() const { return writer_; }

 private:
  WavWriter writer_;
};

}  // namespace engine
