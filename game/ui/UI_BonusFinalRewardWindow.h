#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class UI_Vorn_FinalWindow;

// After a victory: the level's reward doubled for watching a rewarded advertisement.
class UI_BonusFinalRewardWindow : public engine::Component {
 public:
  // Real seconds the window waits for the advertisement to come on screen.
  static constexpr double kNoShowSeconds = 3.0;

  engine::Ref<engine::Text> reward;
  engine::Ref<engine::Button> getBonusButton;
  engine::Ref<engine::Button> noThanksButton;
  float timeWaitActivate_Nothanks = 2.0f;
  engine::Ref<UI_Vorn_FinalWindow> parentFinalWindow;

  void Open(std::int32_t currentReward);
  void OnBonus();
  void OnNoAD();

  void Awake() override;

 private:
  // The victory is booked once, whichever way the offer ends.
  void Book(std::int32_t multiplier);
  bool booked_ = false;
};

}  // namespace game
