/*
 * Gives each world local analytics services and offers shortcuts to them, all of which go through
 * World::Current(), so a reference belongs to the world that was current at the call.
 */
#include "engine/sdk/AnalyticsServices.h"

namespace engine::sdk {

AnalyticsServices::AnalyticsServices()
    : product_(std::make_unique<LocalProductAnalytics>()),
      social_(std::make_unique<LocalSocialSdk>()),
      game_(std::make_unique<LocalGameAnalytics>()) {}

AnalyticsServices& Analytics() {
  return World::Current().System<AnalyticsServices>();
}
ProductAnalytics& Product() {
  return Analytics().product();
}
SocialSdk& Social() {
  return Analytics().social();
}
GameAnalyticsSdk& GameAnalytics() {
  return Analytics().game();
}

// The cast tests the service's actual type, so it gives null after SetProduct installs another
// kind.
LocalProductAnalytics* LocalProduct() {
  return dynamic_cast<LocalProductAnalytics*>(&Product());
}
LocalSocialSdk* LocalSocial() {
  return dynamic_cast<LocalSocialSdk*>(&Social());
}
LocalGameAnalytics* LocalGame() {
  return dynamic_cast<LocalGameAnalytics*>(&GameAnalytics());
}

}  // namespace engine::sdk
