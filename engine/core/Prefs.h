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
  // How the last Open went.
  struct Status {
    bool saving = false;      // Save() writes the file
    bool inUse = false;       // another copy of the game holds the data directory
    bool unreadable = false;  // the file is there but cannot be read; it is left as it is
    bool damaged = false;     // the file did not hold a store; it was kept aside
  };

  // Loads the store from dir/prefs.json (creating dir when needed) and locks dir for the run.
  // A file that does not hold a store is damaged: it is kept beside it under a new name, with
  // a warning, and the store starts empty. A file that cannot be read (no permission, not a
  // regular file, too large) is left where it is and never overwritten; so is everything
  // when another copy holds the lock or the directory cannot be written: the store then lives
  // in memory, with one warning saying why.
  static void Open(const std::filesystem::path& dir);
  // Forgets everything, lets go of any lock and detaches from any file (tests, and runs
  // without a data directory).
  static void OpenInMemory();
  static const std::filesystem::path& filePath();  // empty when in memory
  static const Status& status();

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  // A stored whole number outside the 32-bit range is not an integer of the store: it reads
  // as the default (with one warning per key), and is kept as it is on saving.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  // Returns false when the store could not be written (it then keeps the values in memory).
  static bool Save();
};

// The default data directory: $XDG_DATA_HOME/vorn, else ~/.local/share/vorn. A relative
// XDG_DATA_HOME is ignored, as the convention asks.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
