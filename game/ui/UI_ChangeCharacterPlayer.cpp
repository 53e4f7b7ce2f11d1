/*
 * Offers a stronger fighter in exchange for a rewarded ad and carries out the swap. OnBonus gives
 * AdsManager two callbacks: one performs ChangeCharacter when the reward arrives, the other closes
 * the window and returns to the shop. ChangeCharacter takes the current fighter from the main
 * canvas and puts the new one in its place.
 */
#include "game/ui/UI_ChangeCharacterPlayer.h"

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/match/Vorn_CameraController.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_StartBonusesCanvas.h"

namespace game {

namespace {

// Null when there is no main canvas or it has no shop, so callers test the result.
UI_StartBonusesCanvas* Shop() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  return director ? director->startBonusesCanvas.get() : nullptr;
}

}  // namespace

void UI_ChangeCharacterPlayer::Awake() {
  if (bonusButton) {
    bonusButton->onClick.RemoveAllListeners();
    bonusButton->onClick.AddListener([this] { OnBonus(); });
  }
  if (noThabksButton) {
    noThabksButton->onClick.RemoveAllListeners();
    noThabksButton->onClick.AddListener([this] { OnNoAD(); });
  }
}

void UI_ChangeCharacterPlayer::OnBonus() {
  if (bonusButton) bonusButton->interactable = false;
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader || !loader->adsManager || !loader->adsManager->IsLoadReward()) return;
  engine::Ref<UI_ChangeCharacterPlayer> self(this);
  // No skip action is set, and SetRewardAction clears any earlier one, so closing the ad early
  // leaves the fighter unchanged.
  loader->adsManager->SetRewardAction(
      [self] {
        if (!self) return;
        self->gameObject()->SetActive(false);
        self->ChangeCharacter();
      },
      [self] {
        if (self) self->gameObject()->SetActive(false);
        // Runs when the ad appears and again with the reward, so CloseSubWindow can be called
        // twice for one ad.
        if (UI_StartBonusesCanvas* shop = Shop()) shop->CloseSubWindow();
      });
  loader->adsManager->ShowRewarded();
}

void UI_ChangeCharacterPlayer::OnNoAD() {
  gameObject()->SetActive(false);
  if (UI_StartBonusesCanvas* shop = Shop()) shop->CloseSubWindow();
}

void UI_ChangeCharacterPlayer::ChangeCharacter() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  engine::GameObject* clone = newCharacter ? engine::Instantiate(newCharacter) : nullptr;
  Vorn_DollController* fighter = clone ? clone->GetComponent<Vorn_DollController>() : nullptr;
  if (!clone) engine::Log::Warning("UI_ChangeCharacterPlayer: no character to change to");
  if (fighter && director && director->playerDollController) {
    Vorn_DollController* old = director->playerDollController.get();
    // Must come before the old fighter is destroyed, since it is the source of the copied data.
    fighter->CopyBaseData(*old, hpMultiplier, damageMultiplier);
    // Deactivated first, so the old fighter is already out of play whenever the destruction takes
    // effect.
    old->gameObject()->SetActive(false);
    old->DestroyManipulators();
    engine::Destroy(old->gameObject());
    // The canvas must point at the new fighter before the camera continues, so that nothing reads
    // the old one from it.
    director->playerDollController = fighter;
    fighter->UpdateUI();
    if (director->cameraController) director->cameraController->ContinueGame();
  }
  if (UI_StartBonusesCanvas* shop = Shop()) shop->flag_change_character = true;
}

}  // namespace game
