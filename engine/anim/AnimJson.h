#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Json.h"

// Small readers for animation assets. nlohmann throws on a wrong type; these check first and
// return nothing instead, so that a bad asset becomes an error line, never a crash.
namespace engine::animjson {

// Numbers that do not fit a float (1e300) count as missing: converting them would not be defined.
inline std::optional<float> Number(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
    return std::nullopt;
  return static_cast<float>(v);
}

// Bounds of what an asset may hold. Far beyond any real asset, and small enough that a state's
// clock, a pose and a blend weight stay finite however long the game runs.
constexpr float kMaxSeconds = 3600.0f;  // key and event times, lengths, fades, exit times
constexpr float kMaxSpeed = 100.0f;     // a state's playback speed, either way
constexpr float kMaxKeyValue = 1e4f;    // a key's value: metres, degrees, scale, colour
constexpr float kMaxSlope = 1e6f;       // a cubic key's tangent, per second
constexpr float kMaxSetting = 1e6f;     // parameter defaults, condition values, blend thresholds

// A number of at most limit either way; anything else (missing, not a number, beyond) is nothing.
inline std::optional<float> NumberWithin(const Json& obj, std::string_view key, float limit) {
  auto n = Number(obj, key);
  if (!n || !(std::fabs(*n) <= limit)) return std::nullopt;
  return n;
}

// "3600", "1e+06": limits as they read in an error line.
std::string LimitText(float limit);

inline std::optional<bool> Bool(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

inline std::optional<std::string> String(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

inline bool Has(const Json& obj, std::string_view key) {
  return obj.find(key) != obj.end();
}

// Records why an asset was refused (when the caller asked) and says so: `return Fail(...)`.
inline bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The first key of obj that is not in allowed, or "" when all are known. Typos in an asset
// ("conditons") would otherwise silently change what it means.
inline std::string UnknownKey(const Json& obj, std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (!known) return it.key();
  }
  return {};
}

// Reads and parses a whole file; the error completes a sentence about the asset ("... is not
// valid JSON (...)"), without the absolute path that would make log lines differ per machine.
std::optional<Json> ReadFile(const std::string& path, std::string* error);

// An asset path relative to the assets directory, made absolute. Paths that could leave that
// directory (absolute, "..", backslashes) are refused: assets name other assets, and an asset
// is outside input.
std::optional<std::string> ResolveAssetPath(std::string_view relative, std::string* error);

}  // namespace engine::animjson
