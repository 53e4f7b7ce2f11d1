#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/sdk/ServiceLog.h"

namespace engine::sdk {

// Where the values of a finished fetch came from.
enum class ConfigOrigin { None, Default, Cached, Remote };

const char* ToString(ConfigOrigin origin);

struct ConfigResponse {
  ConfigOrigin origin = ConfigOrigin::None;
};

// The remote-configuration service as the game sees it: a custom user id, a fetch with two
// attribute records, a completion event with the origin, float values by key.
class RemoteConfig {
 public:
  using FetchCompleted = std::function<void(const ConfigResponse&)>;

  virtual ~RemoteConfig() = default;
  virtual void SetCustomUserId(std::string_view userId) = 0;
  virtual void SetFetchCompleted(FetchCompleted handler) = 0;
  virtual void FetchConfigs(const Json& userAttributes, const Json& appAttributes) = 0;
  virtual float GetFloat(std::string_view key, float fallback) const = 0;
};

// The local stand-in. The "served" values are the settings under "remoteConfig." (for example
// "remoteConfig.interCooldown"); a fetch finishes after "remoteConfig.fetchDelay" real seconds.
// With "remoteConfig.online" false nothing is served: the values kept from the last served
// fetch (remote-config-cache.json in the data directory) come back as cached, or, with none,
// the defaults (nothing) come back as default. Every call is a line in remote-config.jsonl.
class LocalRemoteConfig : public RemoteConfig {
 public:
  // The keys that the service serves.
  static constexpr const char* kServedKeys[] = {"interCooldown"};

  void SetCustomUserId(std::string_view userId) override;
  void SetFetchCompleted(FetchCompleted handler) override { handler_ = std::move(handler); }
  void FetchConfigs(const Json& userAttributes, const Json& appAttributes) override;
  float GetFloat(std::string_view key, float fallback) const override;

  void Tick(double realSeconds);
  const Json& values() const { return values_; }
  const ServiceLog& log() const { return log_; }

 private:
  void Finish();

  FetchCompleted handler_;
  ServiceLog log_{"remote-config.jsonl"};
  Json values_ = Json::object();
  bool fetching_ = false;
  double fetchLeft_ = 0.0;
};

class RemoteConfigServices : public WorldSystem {
 public:
  RemoteConfigServices() : config_(std::make_unique<LocalRemoteConfig>()) {}
  RemoteConfig& config() { return *config_; }
  void SetConfig(std::unique_ptr<RemoteConfig> c) { config_ = std::move(c); }
  void BeginFrame() override;

 private:
  std::unique_ptr<RemoteConfig> config_;
};

RemoteConfig& Remote();
LocalRemoteConfig* LocalRemote();

}  // namespace engine::sdk
