/*
 * Forwards named events to two analytics services, one of which may not be ready yet. Events
 * waiting for the social service are kept in a world system, so each world has its own queue.
 */
#include "game/services/AnaliticEvent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/AnalyticsServices.h"

namespace game {

namespace {
struct SocialCache : engine::WorldSystem {
  std::vector<SocialCacheEvent> events;
};
}  // namespace

std::vector<SocialCacheEvent>& AnaliticEvent::socialInitCache() {
  return engine::World::Current().System<SocialCache>().events;
}

void AnaliticEvent::PostAnalyticsEvent(const std::string& eventName, Params eventParams) {
  std::vector<SocialCacheEvent>& cache = socialInitCache();
  engine::sdk::SocialSdk& social = engine::sdk::Social();
  if (social.IsInitialized()) {
    // Move the cache out first: a service may post from inside its own call.
    std::vector<SocialCacheEvent> held;
    held.swap(cache);
    for (const SocialCacheEvent& e : held) social.LogAppEvent(e.eventName, e.eventParams.get());
    social.LogAppEvent(eventName, eventParams.get());
  } else {
    engine::Log::Warning("!!! Попытка запостить ивент аналитики до инициализации social SDK !!!");
    // The queue is emptied by a later post that finds the service ready, not by the initialisation
    // itself.
    cache.emplace_back(eventName, eventParams);
  }
  // Runs on both paths, so a queued event reaches product analytics now and is not sent there
  // again when the queue empties.
  engine::sdk::Product().LogEvent(eventName, eventParams.get());
}

}  // namespace game
