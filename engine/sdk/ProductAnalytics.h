#pragma once

#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/ServiceLog.h"

namespace engine::sdk {

// Product analytics as the game uses it: named events with parameters and user properties.
class ProductAnalytics {
 public:
  virtual ~ProductAnalytics() = default;
  virtual void EnableLogging(bool enabled) = 0;
  // The key is 32 lowercase hexadecimal digits.
  virtual void Init(std::string_view apiKey) = 0;
  virtual void LogEvent(std::string_view name, const AnalyticsParams* params) = 0;
  virtual void SetUserProperty(std::string_view name, const AnalyticsValue& value) = 0;
  // An earlier value of the property wins.
  virtual void SetOnceUserProperty(std::string_view name, const AnalyticsValue& value) = 0;
};

// The local stand-in: records every call (never the key itself) in analytics-product.jsonl.
class LocalProductAnalytics : public ProductAnalytics {
 public:
  static bool IsValidKey(std::string_view key);

  void EnableLogging(bool enabled) override;
  void Init(std::string_view apiKey) override;
  void LogEvent(std::string_view name, const AnalyticsParams* params) override;
  void SetUserProperty(std::string_view name, const AnalyticsValue& value) override;
  void SetOnceUserProperty(std::string_view name, const AnalyticsValue& value) override;

  const ServiceLog& log() const { return log_; }
  bool initialized() const { return initialized_; }
  // Every user property's current value.
  const Json& userProperties() const { return properties_; }

 private:
  ServiceLog log_{"analytics-product.jsonl"};
  Json properties_ = Json::object();
  bool initialized_ = false;
};

}  // namespace engine::sdk
