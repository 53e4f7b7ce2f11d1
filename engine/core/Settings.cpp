#include "engine/core/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  Json values = Json::object();
  std::filesystem::path file;
  bool writable = false;
};

unsigned revisionCount = 0;

State& S() {
  static State s;
  return s;
}

const char* Env(std::string_view key) {
  const char* v = std::getenv(Settings::EnvName(key).c_str());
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
  S() = State{};
  S().file = dir / "settings.json";
  S().writable = true;
  std::error_code ec;
  if (!std::filesystem::exists(S().file, ec)) return;
  if (!std::filesystem::is_regular_file(S().file, ec) ||
      std::filesystem::file_size(S().file, ec) > (1u << 20)) {
    Log::Warning("Settings: " + S().file.string() + " is not a settings file; left alone");
    S().writable = false;
    return;
  }
  std::ifstream in(S().file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  Json parsed = Json::parse(text.str(), nullptr, false);
  if (!in || parsed.is_discarded() || !parsed.is_object()) {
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
  std::filesystem::create_directories(S().file.parent_path(), ec);
  std::filesystem::path tmp = S().file;
  tmp += ".tmp-" + std::to_string(::getpid());
  const std::string text = S().values.dump(2) + "\n";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    std::filesystem::rename(tmp, S().file, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    Log::Warning("Settings: could not write " + S().file.string());
  }
  return ok;
}

}  // namespace engine
