/*
 * Looks a setting up in the environment first, then in a JSON object held in memory, and falls
 * back on the caller's value. Open fills that object from the file and decides whether Save may
 * write it back. The setters change memory only, so nothing reaches the disk until Save. An
 * environment override still wins after a Set, and Save does not write it to the file.
 */
#include "engine/core/Settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentStorage.h"
#include "engine/core/SafeFile.h"

namespace engine {
namespace {

struct State {
  Json values = Json::object();
  std::filesystem::path file;
  bool writable = false;
};

// Kept outside State, which Open replaces whole, so reopening never sets the count back.
unsigned revisionCount = 0;

State& S() {
  static State s;
  return s;
}

const char* Env(std::string_view key) {
  const char* v = std::getenv(Settings::EnvName(key).c_str());
  // A variable set to nothing counts as unset, so the environment cannot blank out a stored
  // string.
  return v && *v ? v : nullptr;
}

const Json* Stored(std::string_view key) {
  auto it = S().values.find(std::string(key));
  return it == S().values.end() ? nullptr : &*it;
}

}  // namespace

std::string Settings::EnvName(std::string_view key) {
  std::string name = "VORN_";
  for (char c : key) {
    // isalnum and toupper are undefined for negative char values. Different keys can share a name:
    // "a.b" and "a_b" both give VORN_A_B.
    const auto u = static_cast<unsigned char>(c);
    name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  return name;
}

unsigned Settings::revision() {
  return revisionCount;
}

void Settings::Open(const std::filesystem::path& dir) {
  ++revisionCount;
  // Cleared before reading, so an early return leaves no values from a file opened before. A
  // missing file stays writable, which lets the first Save create it.
  S() = State{};
  S().file = dir / "settings.json";
  S().writable = true;
  const FileRead read = ReadRegularFile(S().file, kMaxDataFileBytes);
  if (read.status == FileReadStatus::Missing) return;
  if (read.status == FileReadStatus::Unreadable) {
    Log::Warning("Settings: cannot read " + S().file.string() + " (" + read.error +
                 "); using defaults and leaving the file alone");
    S().writable = false;
    return;
  }
  // The parser would take a NUL byte for the end of the text.
  Json parsed = read.text.find('\0') == std::string::npos ? Json::parse(read.text, nullptr, false)
                                                          : Json(Json::value_t::discarded);
  // With exceptions off, a syntax error gives a discarded value. An empty file ends here, and so
  // does valid JSON that is not an object, such as [1, 2].
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::Warning("Settings: " + S().file.string() +
                 " cannot be read as settings; using defaults and leaving the file alone");
    S().writable = false;
    return;
  }
  S().values = std::move(parsed);
}

void Settings::OpenInMemory() {
  S() = State{};
}

const std::filesystem::path& Settings::filePath() {
  return S().file;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  if (const char* e = Env(key)) return e;
  const Json* v = Stored(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

float Settings::GetFloat(std::string_view key, float fallback) {
  if (const char* e = Env(key)) {
    char* end = nullptr;
    const float f = std::strtof(e, &end);
    // strtof stops at the first character it cannot use, so "0.5x" is refused; "inf" and "nan"
    // parse whole and need isfinite. A bad variable gives the fallback, not the file's value.
    if (end && *end == '\0' && std::isfinite(f)) return f;
    Log::Warning("Settings: " + EnvName(key) + " is not a number; using " +
                 std::to_string(fallback));
    return fallback;
  }
  const Json* v = Stored(key);
  if (v && v->is_number()) {
    const float f = v->get<float>();
    if (std::isfinite(f)) return f;
  }
  return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  if (const char* e = Env(key)) {
    const std::string s = e;
    // Case matters: "True" ends at the warning, and the stored value is not consulted.
    if (s == "1" || s == "true" || s == "on" || s == "yes") return true;
    if (s == "0" || s == "false" || s == "off" || s == "no") return false;
    Log::Warning("Settings: " + EnvName(key) + " is not on or off; using the default");
    return fallback;
  }
  const Json* v = Stored(key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

void Settings::SetString(std::string_view key, std::string_view value) {
  ++revisionCount;
  S().values[std::string(key)] = std::string(value);
}
void Settings::SetFloat(std::string_view key, float value) {
  // JSON cannot express NaN or infinity. The old value and the revision stay.
  if (!std::isfinite(value)) return;
  ++revisionCount;
  S().values[std::string(key)] = value;
}
void Settings::SetBool(std::string_view key, bool value) {
  ++revisionCount;
  S().values[std::string(key)] = value;
}

bool Settings::Save() {
  if (S().file.empty() || !S().writable) return false;
  std::error_code ec;
  // The error is not examined: if the directory is still absent, the write below fails and reports
  // it.
  std::filesystem::create_directories(S().file.parent_path(), ec);
  std::string error;
  if (!WriteFileAtomically(S().file, S().values.dump(2) + "\n", &error)) {
    Log::Warning("Settings: " + error);
    return false;
  }
  FlushPersistentStorage();
  return true;
}

}  // namespace engine
