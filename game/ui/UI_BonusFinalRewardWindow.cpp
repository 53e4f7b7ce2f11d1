/*
 * Runs the bonus offer after a victory and reports its outcome to the final window as a multiplier
 * of 2 or 1. Open prepares a fresh offer, OnBonus hands its callbacks to AdsManager and pauses the
 * game for the ad, and OnNoAD declines. All outcomes meet in Book, where the first one wins.
 */
#include "game/ui/UI_BonusFinalRewardWindow.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_OfferRefusal.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace game {

void UI_BonusFinalRewardWindow::Awake() {
  if (getBonusButton) {
    getBonusButton->onClick.RemoveAllListeners();
    getBonusButton->onClick.AddListener([this] { OnBonus(); });
  }
  if (noThanksButton) {
    noThanksButton->onClick.RemoveAllListeners();
    noThanksButton->onClick.AddListener([this] { OnNoAD(); });
  }
}

void UI_BonusFinalRewardWindow::Open(std::int32_t currentReward) {
  if (reward) reward->text = std::to_string(currentReward);
  // Without this reset, a second victory shown in the same window would never be booked.
  booked_ = false;
  gameObject()->SetActive(true);
  offer::DelayRefusal(noThanksButton, timeWaitActivate_Nothanks);
}

void UI_BonusFinalRewardWindow::Book(std::int32_t multiplier) {
  if (booked_) return;
  booked_ = true;
  if (parentFinalWindow) parentFinalWindow->ContinueVictoryAction(multiplier);
}

void UI_BonusFinalRewardWindow::OnBonus() {
  if (getBonusButton) getBonusButton->interactable = false;
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader || !loader->adsManager || !loader->adsManager->IsLoadReward()) return;
  engine::Ref<UI_BonusFinalRewardWindow> self(this);
  loader->adsManager->SetRewardAction(
      [self] {
        if (!self) return;
        self->gameObject()->SetActive(false);
        self->Book(2);
      },
      [self] {
        // Time is restored even if the window is gone, since the pause affects the whole game.
        engine::Time::SetTimeScale(1.0f);
        if (self) self->gameObject()->SetActive(false);
      });
  // Closed before the reward: the plain reward, so that nothing earned is lost.
  loader->adsManager->SetSkipAction([self] {
    if (self) self->Book(1);
  });
  loader->adsManager->ShowRewarded();
  // The pause ends when AdsManager runs the default action, at the end of the frame in which the
  // ad appears.
  engine::Time::SetTimeScale(0.0f);
  // An ad that fails to display runs no callback, so this watch covers that case.
  StartCoroutine(
      offer::WatchForNoShow(gameObject(), getBonusButton, noThanksButton, kNoShowSeconds));
}

void UI_BonusFinalRewardWindow::OnNoAD() {
  gameObject()->SetActive(false);
  Book(1);
}

}  // namespace game
