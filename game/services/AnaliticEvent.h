#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsParams.h"

namespace game {

// An event posted before the social service was ready. It holds the caller's parameters, not
// a copy of them.
struct SocialCacheEvent {
  std::string eventName;
  std::shared_ptr<const engine::sdk::AnalyticsParams> eventParams;

  SocialCacheEvent(std::string aEventName,
                   std::shared_ptr<const engine::sdk::AnalyticsParams> aEventParams)
      : eventName(std::move(aEventName)), eventParams(std::move(aEventParams)) {}
};

// The one path of named analytics events: to product analytics at once, to the social service
// at once when it is ready, otherwise held back and delivered, in order, before the first event
// posted after it is.
class AnaliticEvent {
 public:
  using Params = std::shared_ptr<const engine::sdk::AnalyticsParams>;

  static constexpr const char* mSession = "mSession";
  static constexpr const char* mAnonymStart = "mAnonymMissionStart";
  static constexpr const char* mmStart = "mmStart";
  static constexpr const char* mmComplete = "mmComplete";
  static constexpr const char* mmWin = "mmWin";
  static constexpr const char* mmLoose = "mmLoose";
  static constexpr const char* fpsPrefix = "fps";
  static constexpr const char* gameStart = "gameStart";
  static constexpr const char* combo = "combo";
  static constexpr const char* upgrade_dmg = "upgrade_dmg";
  static constexpr const char* upgrade_hp = "upgrade_hp";

  static void PostAnalyticsEvent(const std::string& eventName, Params eventParams = nullptr);
  // The held-back events of the current world (it lives as long as the run).
  static std::vector<SocialCacheEvent>& socialInitCache();
};

}  // namespace game
