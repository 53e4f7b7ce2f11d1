#pragma once

#include "engine/core/Component.h"

namespace game {

// The advertising service as a fight sees it. Mediation and readiness come with the service;
// until then nothing is ever ready.
class AdsManager : public engine::Component {
 public:
  virtual bool IsLoadReward() { return false; }
  virtual bool IsLoadInterstitial() { return false; }
  virtual void ShowInterstitial() {}
};

}  // namespace game
