#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The persistent key-value store: strings and integers in one JSON file in the data directory.
// Changes stay in memory until Save(), which writes a temporary file, flushes it and renames
// it over the old one, so a crash never leaves half a file.
class Prefs {
 public:
  // Loads the store from dir/prefs.json (creating dir when needed). A file that cannot be read
  // as a store is kept beside it under a new name, with a warning, and the store starts empty.
  // A directory that cannot be written gives one warning; the store then lives in memory.
  static void Open(const std::filesystem::path& dir);
  // Forgets everything and detaches from any file (tests, and runs without a data directory).
  static void OpenInMemory();
  static const std::filesystem::path& filePath();  // empty when in memory

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  // Returns false when the store could not be written (it then keeps the values in memory).
  static bool Save();
};

// The default data directory: $XDG_DATA_HOME/vorn, else ~/.local/share/vorn.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
