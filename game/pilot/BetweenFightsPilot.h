#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

// Plays everything around the fights the way a person would, pressing buttons with the primary
// pointer: in the shop it buys an affordable upgrade now and then, equips a newly earned weapon
// and presses start; it accepts or refuses the offers at random (seeded), closes the house
// advertisements (a rewarded one usually after its reward, now and then before), and presses
// the result window's button once the bar has filled. Lives beside the campaign for the whole
// run and adds to the report: "coins", "upgradesBought", "weaponsEarned", "equippedWeapon",
// "offersAccepted", "offersRefused" (the advertising service adds "adsShown").
class BetweenFightsPilot : public engine::Component {
 public:
  // Real seconds between two presses, as a person reads before pressing.
  float minThink = 0.35f;
  float maxThink = 0.9f;
  // Chances of accepting an offer, buying an upgrade when one can be bought (the first one
  // affordable is always bought), and closing a rewarded advertisement before its reward.
  float acceptChance = 0.55f;
  float buyChance = 0.6f;
  float skipRewardChance = 0.15f;
  // Upgrades bought at most in one shop visit.
  int maxBuysPerVisit = 3;

  int offersAccepted = 0;
  int offersRefused = 0;
  int presses = 0;

  void Start() override;
  void Update() override;

 private:
  // One press on a button's centre: down now, up the next frame.
  void Press(engine::Button* button);
  bool Usable(const engine::Button* button) const;
  bool PlayHouseAd();
  bool PlayOffers();
  bool PlayShop();
  bool PlayResult();
  void Think();
  void PublishReport() const;

  float thinkLeft_ = 1.0f;
  bool down_ = false;
  glm::vec2 at_{0.0f};
  int startUpgrades_ = 0;
  int startWeapon_ = 0;
  // The decision on what is on screen now is taken once.
  const void* decidedFor_ = nullptr;
  bool decision_ = false;
  const void* visit_ = nullptr;
  int buysThisVisit_ = 0;
  const void* adDecidedFor_ = nullptr;
  bool skipAd_ = false;
};

}  // namespace game
