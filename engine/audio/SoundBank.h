#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The game's sounds by name, rendered once from their recipes. A clip never moves or changes
// once added, so voices may point into it for as long as the bank lives.
class SoundBank {
 public:
  // Renders every recipe NAME.json in the folder as the sound NAME; a recipe that fails is
  // logged and left out. Returns how many were added.
  int LoadFolder(const std::string& dir, int sampleRate);
  // False (and the clip dropped) when a sound of that name is already there.
  bool Add(AudioClip clip);
  const AudioClip* Find(std::string_view name) const;
  std::vector<std::string> names() const;
  size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::unique_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
