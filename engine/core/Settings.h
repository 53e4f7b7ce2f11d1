#pragma once
// The player's and the operator's settings, apart from the profile store: sound, the keys and
// ids of outside services, switches such as "analytics off". One JSON object in
// settings.json in the data directory; an environment variable VORN_<KEY> (the key in capitals,
// every other character an underscore: "ads.sdkKey" -> VORN_ADS_SDKKEY) overrides the file.
// A setting that is missing or of the wrong type reads as the caller's fallback.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Reads dir/settings.json when it exists. A file that does not parse, or that cannot be read
  // (not a regular file, larger than a few megabytes, no permission), is left alone with a
  // warning, and Save() will not overwrite it.
  static void Open(const std::filesystem::path& dir);
  // No file: values live in memory (tests, runs without a data directory).
  static void OpenInMemory();
  static const std::filesystem::path& filePath();  // empty when in memory

  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static float GetFloat(std::string_view key, float fallback);
  static bool GetBool(std::string_view key, bool fallback);
  static void SetString(std::string_view key, std::string_view value);
  static void SetFloat(std::string_view key, float value);
  static void SetBool(std::string_view key, bool value);
  // Writes the file atomically; false when it could not (the values stay in memory).
  static bool Save();

  // Grows by one on every Set and Open, so that a system applying a setting (the sound's
  // mute and volume) can notice a change without a callback.
  static unsigned revision();

  // The environment variable that overrides a key.
  static std::string EnvName(std::string_view key);
};

}  // namespace engine
