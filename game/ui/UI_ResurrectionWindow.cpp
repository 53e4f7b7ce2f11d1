/*
 * Runs the offer made after a defeat: Open shows it, then a watched advertisement leads to
 * ResurrectPlayer and a refusal to ContinueDefeat.
 */
#include "game/ui/UI_ResurrectionWindow.h"

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_OfferRefusal.h"

namespace game {

void UI_ResurrectionWindow::Awake() {
  if (resurrectionButton) {
    resurrectionButton->onClick.RemoveAllListeners();
    resurrectionButton->onClick.AddListener([this] { OnResurrection(); });
  }
  if (noThanksButton) {
    noThanksButton->onClick.RemoveAllListeners();
    noThanksButton->onClick.AddListener([this] { OnNoAD(); });
  }
}

void UI_ResurrectionWindow::Open() {
  // OnResurrection switches this button off, so each opening has to switch it on again.
  if (resurrectionButton) resurrectionButton->interactable = true;
  gameObject()->SetActive(true);
  offer::DelayRefusal(noThanksButton, timeWaitActivate_Nothanks);
}

void UI_ResurrectionWindow::OnResurrection() {
  if (resurrectionButton) resurrectionButton->interactable = false;
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader || !loader->adsManager || !loader->adsManager->IsLoadReward()) return;
  // The callbacks may run after this window is gone, so they hold a reference and test it, and
  // they look the director up afresh. They are set before ShowRewarded so that they are in place
  // when it starts.
  engine::Ref<UI_ResurrectionWindow> self(this);
  loader->adsManager->SetRewardAction(
      [self] {
        if (self) self->gameObject()->SetActive(false);
        if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance())
          director->ResurrectPlayer();
      },
      [self] {
        if (self) self->gameObject()->SetActive(false);
        engine::Time::SetTimeScale(1.0f);
      });
  // Closed before the reward: the defeat goes on as if refused, so that the fight ends.
  loader->adsManager->SetSkipAction([] {
    if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance()) director->ContinueDefeat();
  });
  loader->adsManager->ShowRewarded();
  engine::Time::SetTimeScale(0.0f);
  // Game time is stopped by now, but the watch counts real time, so it can still set the scale
  // back to 1 if the window is up after kNoShowSeconds.
  StartCoroutine(
      offer::WatchForNoShow(gameObject(), resurrectionButton, noThanksButton, kNoShowSeconds));
}

void UI_ResurrectionWindow::OnNoAD() {
  gameObject()->SetActive(false);
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance()) director->ContinueDefeat();
}

}  // namespace game
