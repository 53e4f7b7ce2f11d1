/*
 * Fills and searches the map from sound name to clip. LoadFolder turns each recipe file into a
 * clip and hands it to Add, the one place that inserts, so the first sound of a name wins. A bad
 * recipe costs only its own sound.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

int SoundBank::LoadFolder(const std::string& dir, int sampleRate) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // A read error midway ends the loop and gives up the whole folder, even the files already found.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    Log::Warning("Audio: cannot read the sounds in '" + dir + "': " + ec.message());
    return 0;
  }
  // Directory order is unspecified; sorting keeps the order of loading and of log lines the same.
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    std::string error;
    std::optional<Json> recipe = LoadJsonFile(file.string(), &error);
    std::optional<AudioClip> clip;
    if (recipe) clip = RenderSoundRecipe(*recipe, name, sampleRate, &error);
    if (!clip) {
      Log::Error("Audio: the sound '" + name + "' is left out: " + error);
      continue;
    }
    added += Add(std::move(*clip)) ? 1 : 0;
  }
  return added;
}

bool SoundBank::Add(AudioClip clip) {
  if (clips_.find(clip.name) != clips_.end()) {
    Log::Warning("Audio: a second sound named '" + clip.name + "' is left out");
    return false;
  }
  // Copied first, because the clip itself is moved away in the call that needs the key.
  std::string name = clip.name;
  clips_.emplace(std::move(name), std::make_unique<const AudioClip>(std::move(clip)));
  return true;
}

const AudioClip* SoundBank::Find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace engine
