/*
 * Writes game progression calls to a local log, one record per call, with the status as text.
 */
#include "engine/sdk/GameAnalyticsSdk.h"

#include "engine/core/Json.h"

namespace engine::sdk {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "?";
}

void LocalGameAnalytics::Initialize() {
  log_.Record({{"call", "init"}});
}

// The level is recorded as given, and no earlier Initialize or matching Start is required.
void LocalGameAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view level) {
  log_.Record({{"call", "progression"}, {"status", ToString(status)}, {"level", level}});
}

}  // namespace engine::sdk
