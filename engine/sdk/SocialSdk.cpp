/*
 * Imitates a service that starts late: Init stores the callbacks and a due time, and the first
 * Tick at or after that time marks the service ready and runs the callback. Calls are recorded
 * whether or not it is ready.
 */
#include "engine/sdk/SocialSdk.h"

#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

namespace engine::sdk {

void LocalSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
  log_.Record({{"call", "init"}});
  // Once ready, a repeated Init calls back at once; while still waiting, it replaces the callbacks
  // and restarts the delay.
  if (initialized_) {
    if (onInitComplete) onInitComplete();
    return;
  }
  onInitComplete_ = std::move(onInitComplete);
  onHide_ = std::move(onHide);
  float delay = Settings::GetFloat("social.initDelay", kDefaultInitDelay);
  // Negated so that NaN falls back to the default too.
  if (!(delay >= 0.0f)) delay = kDefaultInitDelay;
  due_ = Time::unscaledTime() + delay;
  pending_ = true;
}

void LocalSocialSdk::Tick() {
  if (!pending_ || Time::unscaledTime() < due_) return;
  pending_ = false;
  initialized_ = true;
  log_.Record({{"call", "initialised"}});
  // The callback may post events, which find the service ready.
  if (auto callback = std::move(onInitComplete_)) callback();
}

void LocalSocialSdk::ActivateApp() {
  log_.Record({{"call", "activateApp"}});
}

void LocalSocialSdk::LogAppEvent(std::string_view name, const AnalyticsParams* params) {
  Json entry = {{"call", "appEvent"}, {"name", name}};
  if (params) entry["params"] = *params;
  log_.Record(std::move(entry));
}

}  // namespace engine::sdk
