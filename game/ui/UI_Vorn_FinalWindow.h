#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class UI_BonusFinalRewardWindow;
class UI_LevelsViewPanel;

// The window at the end of every level. After a victory it shows the reward, lets the bonus
// window offer it doubled, books it, earns a weapon when the experience suffices and fills the
// weapon bar from the old progress to the new; its button goes on to the next level. After a
// defeat it pays a consolation for the damage done to the enemy and its button restarts.
class UI_Vorn_FinalWindow : public engine::Component {
 public:
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Text> rewardLabelVictory;
  engine::Ref<engine::Text> rewardLabelDefeat;
  std::vector<engine::Ref<engine::GameObject>> activateVictory;
  std::vector<engine::Ref<engine::GameObject>> activateDefeat;
  engine::Ref<UI_LevelsViewPanel> levelsViewPanel;
  engine::Ref<UI_BonusFinalRewardWindow> bonusFinalRewardWindow;
  engine::Ref<engine::Image> rewardWeaponShasow;
  engine::Ref<engine::Image> rewardWeaponFill;
  engine::Ref<engine::Text> rewardWeaponProgressLabel;
  engine::Ref<engine::GameObject> giftGO;
  float speedGiftAccumulation = 1.0f;
  engine::Ref<engine::GameObject> openGiftEffect;
  engine::Ref<engine::ParticleSystem> openGiftEffectPS;

  void OnVictory();
  void OnDefeat();
  void ContinueVictoryAction(std::int32_t rewardMultiplier);
  void Continue();
  void Restart();

  // A victory still waiting on its offer when the game quits is booked as a refusal would
  // book it, so that quitting at the offer (or during its advertisement) loses no win.
  void OnApplicationQuit() override;

  // What the window did this level, for tests and the pilot.
  int victoriesBooked() const { return booked_; }
  bool weaponEarned() const { return weaponEarned_; }
  bool fillRunning() const { return fillRunning_; }

 private:
  engine::Routine RewardFill_Coroutine(float newProgress);

  int booked_ = 0;
  bool victoryOpen_ = false;
  bool weaponEarned_ = false;
  bool fillRunning_ = false;
};

}  // namespace game
