/*
 * Holds an offer's refusal button back for a time and gives the player a way on when an
 * advertisement does not appear, in coroutines that keep their own references and test them again
 * after each wait.
 */
#include "game/ui/UI_OfferRefusal.h"

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/services/AdsManager.h"

namespace game::offer {

namespace {

engine::Routine ShowLater(engine::Ref<engine::Button> button, float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (button) button->gameObject()->SetActive(true);
}

}  // namespace

void DelayRefusal(const engine::Ref<engine::Button>& noThanks, float seconds) {
  if (!noThanks) return;
  noThanks->gameObject()->SetActive(false);
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance())
    loader->StartCoroutine(ShowLater(noThanks, seconds));
  else
    noThanks->gameObject()->SetActive(true);
}

engine::Routine WatchForNoShow(engine::Ref<engine::GameObject> window,
                               engine::Ref<engine::Button> accept,
                               engine::Ref<engine::Button> noThanks, double seconds) {
  // Counted in real time because the offer may have stopped game time, and a wait in game time
  // would then not end.
  co_await engine::WaitForSecondsRealtime(seconds);
  if (!window || !window->activeInHierarchy()) co_return;
  engine::Log::Info("offer: the advertisement did not come on screen; the game goes on");
  engine::Time::SetTimeScale(1.0f);
  if (noThanks) noThanks->gameObject()->SetActive(true);
  // Looks again each frame until the accept button is usable or the window goes; the references
  // are tested on every pass because either object may be destroyed between frames.
  while (window && window->activeInHierarchy() && accept && !accept->interactable) {
    Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
    if (loader && loader->adsManager && loader->adsManager->IsLoadReward())
      accept->interactable = true;
    co_await engine::NextFrame();
  }
}

}  // namespace game::offer
