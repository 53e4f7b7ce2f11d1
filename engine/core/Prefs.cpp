#include "engine/core/Prefs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentStorage.h"
#include "engine/core/PrefsTesting.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.json";

struct Store {
  Json values = Json::object();
  std::filesystem::path file;  // empty: in memory only
  bool writable = false;
  bool failBeforeRename = false;
};

Store& S() {
  static Store store;
  return store;
}

// A store file holds one object whose values are strings or whole numbers.
bool IsValidStore(const Json& j) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    if (!value.is_string() && !value.is_number_integer()) return false;
  }
  return true;
}

// Moves an unreadable store out of the way under a name no other run has used, so that
// whatever it still holds can be recovered by hand.
void KeepBadFile(const std::filesystem::path& file) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path kept;
  for (int n = 0;; ++n) {
    kept = file;
    kept += ".bad-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!std::filesystem::exists(kept, ec)) break;
  }
  std::error_code ec;
  std::filesystem::rename(file, kept, ec);
  if (ec) {
    Log::Warning("Prefs: could not keep " + file.string() + " aside: " + ec.message() +
                 "; it will not be overwritten");
    S().writable = false;
  } else {
    Log::Warning("Prefs: kept the unreadable store as " + kept.string());
  }
}

bool DirectoryWritable(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool WriteAndRename(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(tmp.c_str());
    return false;
  }
  if (S().failBeforeRename) return false;  // a crash here leaves the old file whole
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

}  // namespace

void Prefs::Open(const std::filesystem::path& dir) {
  Store& s = S();
  s.values = Json::object();
  s.file = dir / kFileName;
  s.writable = DirectoryWritable(dir);
  if (!s.writable) {
    Log::Warning("Prefs: cannot write to " + dir.string() + "; progress is kept in memory only");
  }
  std::error_code ec;
  if (!std::filesystem::exists(s.file, ec)) return;

  std::string error;
  std::optional<Json> loaded = LoadJsonFile(s.file.string(), &error);
  if (loaded && IsValidStore(*loaded)) {
    s.values = std::move(*loaded);
    return;
  }
  if (loaded) error = "not a store of strings and whole numbers";
  Log::Warning("Prefs: " + s.file.string() + " is unreadable (" + error + "); starting empty");
  if (s.writable) {
    KeepBadFile(s.file);
  } else {
    Log::Warning("Prefs: leaving " + s.file.string() + " untouched");
  }
}

void Prefs::OpenInMemory() {
  Store& s = S();
  s.values = Json::object();
  s.file.clear();
  s.writable = false;
  s.failBeforeRename = false;
}

const std::filesystem::path& Prefs::filePath() {
  return S().file;
}

bool Prefs::HasKey(std::string_view key) {
  return S().values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
  auto& v = S().values;
  auto it = v.find(key);
  if (it != v.end()) v.erase(it);
}

void Prefs::DeleteAll() {
  S().values = Json::object();
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  S().values[std::string(key)] = std::string(value);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  const auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_integer()) return defaultValue;
  const auto wide = it->get<std::int64_t>();
  if (wide < INT32_MIN || wide > INT32_MAX) return defaultValue;
  return static_cast<std::int32_t>(wide);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
  S().values[std::string(key)] = value;
}

bool Prefs::Save() {
  Store& s = S();
  if (s.file.empty() || !s.writable) return false;
  if (!WriteAndRename(s.file, s.values.dump(2, ' ', false, Json::error_handler_t::replace))) {
    Log::Warning("Prefs: could not save " + s.file.string());
    return false;
  }
  FlushPersistentStorage();
  return true;
}

std::filesystem::path DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "vorn";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "vorn";
  }
  // No home at all (a bare service account): the working directory is the only sane choice.
  return std::filesystem::current_path() / "vorn-data";
}

namespace prefs_testing {
void FailNextSavesBeforeRename(bool fail) {
  S().failBeforeRename = fail;
}
}  // namespace prefs_testing

}  // namespace engine
