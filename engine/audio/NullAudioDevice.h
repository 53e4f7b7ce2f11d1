/*
 * Takes the mix without sending it to any output and keeps what a test may ask about later.
 * Consume adds up the frames and tracks the loudest sample, while OnPlay appends to a log that
 * Count and Last search by name. No method clears any of this, so the figures run on across calls.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays nothing and remembers everything: every sound asked for, and how loud the mix was.
// For tests.
class NullAudioDevice final : public AudioDevice {
 public:
  const char* name() const override { return "null"; }
  void Consume(const float* stereo, int frames) override {
    frames_ += frames;
    // Two floats per frame, so 256 frames mean 512 samples, and one peak covers both channels.
    for (int i = 0; i < 2 * frames; ++i) peak_ = std::max(peak_, std::abs(stereo[i]));
    if (keepMix) mix.insert(mix.end(), stereo, stereo + 2 * frames);
  }
  void OnPlay(const PlayedSound& sound) override { played.push_back(sound); }
  void SetPaused(bool paused) override { this->paused = paused; }

  int Count(std::string_view sound) const {
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const PlayedSound& p) { return p.name == sound; }));
  }
  // The newest match, or null. It points into played, so a later OnPlay that grows the vector
  // leaves it dangling.
  const PlayedSound* Last(std::string_view sound) const {
    for (auto it = played.rbegin(); it != played.rend(); ++it)
      if (it->name == sound) return &*it;
    return nullptr;
  }
  long framesConsumed() const { return frames_; }
  float peak() const { return peak_; }

  std::vector<PlayedSound> played;
  bool keepMix = false;
  std::vector<float> mix;  // interleaved stereo, when keepMix is set
  bool paused = false;

 private:
  long frames_ = 0;
  float peak_ = 0.0f;
};

}  // namespace engine
