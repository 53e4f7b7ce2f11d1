#pragma once

#include <string_view>

#include "engine/sdk/ServiceLog.h"

namespace engine::sdk {

enum class ProgressionStatus { Start, Complete, Fail };

// Game analytics: progression events on a level string.
class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  virtual void Initialize() = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view level) = 0;
};

// The local stand-in: records every call in analytics-game.jsonl.
class LocalGameAnalytics : public GameAnalyticsSdk {
 public:
  void Initialize() override;
  void AddProgressionEvent(ProgressionStatus status, std::string_view level) override;

  const ServiceLog& log() const { return log_; }

 private:
  ServiceLog log_{"analytics-game.jsonl"};
};

const char* ToString(ProgressionStatus status);

}  // namespace engine::sdk
