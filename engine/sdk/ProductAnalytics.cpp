/*
 * Stands in for a product analytics service by logging each call and keeping user properties in a
 * JSON object. Init only checks the key: events and properties are accepted whether or not it
 * passed.
 */
#include "engine/sdk/ProductAnalytics.h"

#include "engine/core/Log.h"

namespace engine::sdk {

bool LocalProductAnalytics::IsValidKey(std::string_view key) {
  // Uppercase digits fail too: "A" is refused where "a" passes.
  if (key.size() != 32) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void LocalProductAnalytics::EnableLogging(bool enabled) {
  log_.Record({{"call", "enableLogging"}, {"enabled", enabled}});
}

void LocalProductAnalytics::Init(std::string_view apiKey) {
  // The key is a secret of the operator's: it is checked, never written down.
  const bool valid = IsValidKey(apiKey);
  if (!valid)
    Log::Warning(
        "product analytics: the API key setting \"analytics.productKey\" is not 32 lowercase "
        "hexadecimal digits");
  initialized_ = valid;
  log_.Record({{"call", "init"}, {"keyValid", valid}});
}

void LocalProductAnalytics::LogEvent(std::string_view name, const AnalyticsParams* params) {
  Json entry = {{"call", "event"}, {"name", name}};
  // Null parameters leave the field out, while an empty set writes an empty object.
  if (params) entry["params"] = *params;
  log_.Record(std::move(entry));
}

void LocalProductAnalytics::SetUserProperty(std::string_view name, const AnalyticsValue& value) {
  // Returns before storing as well as logging, so properties set while analytics is off are not
  // remembered.
  if (!ServiceLog::AnalyticsEnabled()) return;
  Json v = ToJson(value);
  properties_[std::string(name)] = v;
  log_.Record({{"call", "userProperty"}, {"name", name}, {"value", v}});
}

void LocalProductAnalytics::SetOnceUserProperty(std::string_view name,
                                                const AnalyticsValue& value) {
  if (!ServiceLog::AnalyticsEnabled()) return;
  Json v = ToJson(value);
  // Looked up before the write, or it would always be true. The log shows the offered value: with
  // 3 stored and 5 offered, it records 5 with kept true, and 3 remains.
  const bool kept = properties_.contains(std::string(name));
  if (!kept) properties_[std::string(name)] = v;
  log_.Record({{"call", "userPropertyOnce"}, {"name", name}, {"value", v}, {"kept", kept}});
}

}  // namespace engine::sdk
