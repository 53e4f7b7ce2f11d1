/*
 * Imitates fetching remote settings. FetchConfigs starts a delay, Tick runs it down, and Finish
 * replaces values_ from the local settings when online, or from the cache file of an earlier
 * online fetch when offline. The handler then learns the origin, and GetFloat answers from
 * values_. Until a fetch has finished, GetFloat works with whatever values_ held before.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SafeFile.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine::sdk {

const char* ToString(ConfigOrigin origin) {
  switch (origin) {
    case ConfigOrigin::None:
      return "none";
    case ConfigOrigin::Default:
      return "default";
    case ConfigOrigin::Cached:
      return "cached";
    case ConfigOrigin::Remote:
      return "remote";
  }
  return "?";
}

namespace {

constexpr const char* kCacheFile = "remote-config-cache.json";

// Checks only the 8-4-4-4-12 layout of hexadecimal digits in either case, not the version or
// variant bits.
bool IsUuid(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

// The cache lies beside the preferences file. An empty path means there is nowhere to keep it, and
// Finish then neither reads nor writes one.
std::filesystem::path CachePath() {
  const std::filesystem::path& store = Prefs::filePath();
  return store.empty() ? std::filesystem::path() : store.parent_path() / kCacheFile;
}

}  // namespace

void LocalRemoteConfig::SetCustomUserId(std::string_view userId) {
  const bool valid = IsUuid(userId);
  if (!valid)
    Log::Warning("remote config: the user id is not a UUID; check \"remoteConfig.userId\"");
  log_.Record({{"call", "userId"}, {"valid", valid}});
}

void LocalRemoteConfig::FetchConfigs(const Json& userAttributes, const Json& appAttributes) {
  log_.Record({{"call", "fetch"}, {"user", userAttributes}, {"app", appAttributes}});
  // A second call before the first has finished restarts the delay, and the two end in a single
  // response.
  fetching_ = true;
  fetchLeft_ = std::max(0.0f, Settings::GetFloat("remoteConfig.fetchDelay", 0.5f));
}

void LocalRemoteConfig::Tick(double realSeconds) {
  if (!fetching_) return;
  fetchLeft_ -= realSeconds;
  if (fetchLeft_ <= 0.0) Finish();
}

void LocalRemoteConfig::Finish() {
  // Cleared before the handler runs, so that a handler may start another fetch without having it
  // cancelled here.
  fetching_ = false;
  ConfigResponse response;
  // Emptied first, so a key that is no longer served does not keep its old value.
  values_ = Json::object();
  const std::filesystem::path cache = CachePath();
  if (Settings::GetBool("remoteConfig.online", true)) {
    response.origin = ConfigOrigin::Remote;
    for (const char* key : kServedKeys) {
      const std::string setting = std::string("remoteConfig.") + key;
      // A value of the wrong type is not served, as a service would drop it.
      const float missing = -1.0e30f;
      // The marker is passed as the fallback, so getting exactly it back means there is no usable
      // setting, and the key is left out.
      const float v = Settings::GetFloat(setting, missing);
      if (v != missing) values_[key] = v;
    }
    std::string error;
    // A failed write only warns: the values still count as remote for this run, but a later
    // offline fetch cannot find them.
    if (!cache.empty() && !WriteFileAtomically(cache, ToCompactJson(values_), &error))
      Log::Warning("remote config: cannot keep the values: " + error);
  } else {
    const FileRead read = cache.empty() ? FileRead{} : ReadRegularFile(cache, kMaxDataFileBytes);
    // With exceptions turned off, broken JSON parses to a discarded value. That is not an object,
    // so it leads to the default origin just like a missing file.
    Json cached =
        read.status == FileReadStatus::Ok ? Json::parse(read.text, nullptr, false) : Json();
    if (cached.is_object()) {
      response.origin = ConfigOrigin::Cached;
      values_ = std::move(cached);
    } else {
      // values_ stays empty here, so GetFloat returns each caller's own fallback.
      response.origin = ConfigOrigin::Default;
    }
  }
  log_.Record({{"call", "fetched"}, {"origin", ToString(response.origin)}, {"values", values_}});
  // Called last, when the new values are in place, so the handler can read them with GetFloat.
  if (handler_) handler_(response);
}

float LocalRemoteConfig::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(std::string(key));
  // A cached file may hold any JSON type under a key, and reading a string as a float would throw.
  if (it == values_.end() || !it->is_number()) return fallback;
  return it->get<float>();
}

void RemoteConfigServices::BeginFrame() {
  // Only the local service needs ticking; a replacement gets no call from here.
  if (auto* local = dynamic_cast<LocalRemoteConfig*>(config_.get()))
    local->Tick(Time::unscaledDeltaTime());
}

RemoteConfig& Remote() {
  return World::Current().System<RemoteConfigServices>().config();
}

LocalRemoteConfig* LocalRemote() {
  return dynamic_cast<LocalRemoteConfig*>(&Remote());
}

}  // namespace engine::sdk
