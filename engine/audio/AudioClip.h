#pragma once

#include <string>
#include <vector>

namespace engine {

// A rendered sound: mono samples at a fixed rate. Never changed once rendered, so the audio
// thread reads it without locks while the bank that owns it lives.
struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  std::vector<float> samples;
  // Rendered so that its end runs on into its start without a seam.
  bool loop = false;

  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
  float peak() const;
};

}  // namespace engine
