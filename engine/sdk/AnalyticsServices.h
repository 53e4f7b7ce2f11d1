#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/sdk/GameAnalyticsSdk.h"
#include "engine/sdk/ProductAnalytics.h"
#include "engine/sdk/SocialSdk.h"

namespace engine::sdk {

// The world's three analytics services, the local stand-ins unless replaced. Kept in the world,
// so that every test world starts with services that have received nothing.
class AnalyticsServices : public WorldSystem {
 public:
  AnalyticsServices();

  ProductAnalytics& product() { return *product_; }
  SocialSdk& social() { return *social_; }
  GameAnalyticsSdk& game() { return *game_; }
  void SetProduct(std::unique_ptr<ProductAnalytics> s) { product_ = std::move(s); }
  void SetSocial(std::unique_ptr<SocialSdk> s) { social_ = std::move(s); }
  void SetGame(std::unique_ptr<GameAnalyticsSdk> s) { game_ = std::move(s); }

  void BeginFrame() override { social_->Tick(); }

 private:
  std::unique_ptr<ProductAnalytics> product_;
  std::unique_ptr<SocialSdk> social_;
  std::unique_ptr<GameAnalyticsSdk> game_;
};

// The services of the current world.
AnalyticsServices& Analytics();
ProductAnalytics& Product();
SocialSdk& Social();
GameAnalyticsSdk& GameAnalytics();

// The stand-ins of the current world, or null when a service was replaced (tests read them).
LocalProductAnalytics* LocalProduct();
LocalSocialSdk* LocalSocial();
LocalGameAnalytics* LocalGame();

}  // namespace engine::sdk
