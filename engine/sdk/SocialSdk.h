#pragma once

#include <functional>
#include <string_view>

#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/ServiceLog.h"

namespace engine::sdk {

// The social service: app activation and app events. It is ready only some time after Init.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool isGameShown)> onHide) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(std::string_view name, const AnalyticsParams* params) = 0;
  // Called once a frame by the services' system.
  virtual void Tick() {}
};

// The local stand-in: becomes ready "social.initDelay" real seconds (default 0.5) after Init,
// then calls the init callback; records everything in analytics-social.jsonl.
class LocalSocialSdk : public SocialSdk {
 public:
  static constexpr float kDefaultInitDelay = 0.5f;

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete,
            std::function<void(bool isGameShown)> onHide) override;
  void ActivateApp() override;
  void LogAppEvent(std::string_view name, const AnalyticsParams* params) override;
  void Tick() override;

  const ServiceLog& log() const { return log_; }

 private:
  ServiceLog log_{"analytics-social.jsonl"};
  bool initialized_ = false;
  bool pending_ = false;
  double due_ = 0.0;
  std::function<void()> onInitComplete_;
  std::function<void(bool)> onHide_;
};

}  // namespace engine::sdk
