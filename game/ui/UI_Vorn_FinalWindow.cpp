/*
 * Ends a level on screen. OnVictory and OnDefeat switch the two sets of objects, give the shared
 * button its action and show the window. A win is paid in ContinueVictoryAction, which runs at
 * once when no bonus offer could be opened and is otherwise left for later; victoryOpen_ and
 * booked_ tell OnApplicationQuit whether a win is still unpaid. Booking also starts the coroutine
 * that moves the weapon bar from where OnVictory set it. A defeat is paid inside OnDefeat itself.
 */
#include "game/ui/UI_Vorn_FinalWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundNames.h"
#include "game/audio/UiSounds.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_BonusFinalRewardWindow.h"
#include "game/ui/UI_LevelsViewPanel.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

std::string Percent(float fill) {
  // The cast cuts the fraction off, so 0.756 reads "75%", and a fill above one still reads "100%".
  return std::to_string(std::min(100, static_cast<int>(fill * 100.0f))) + "%";
}

std::string Money(std::int32_t v) {
  return std::to_string(v) + "$";
}

}  // namespace

void UI_Vorn_FinalWindow::OnVictory() {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  GameManager* gm = GameManager::Instance();
  const std::int32_t award = loader ? loader->currentLevelData.levelAward : 0;
  bool offer = false;
  // The offer needs a loaded rewarded advertisement as well as the window. Its link back to this
  // window is set before Open runs.
  if (loader && loader->adsManager && loader->adsManager->IsLoadReward() &&
      bonusFinalRewardWindow) {
    bonusFinalRewardWindow->parentFinalWindow = this;
    bonusFinalRewardWindow->gameObject()->SetActive(true);
    bonusFinalRewardWindow->Open(award);
    offer = true;
  } else if (bonusFinalRewardWindow) {
    bonusFinalRewardWindow->gameObject()->SetActive(false);
  }
  if (continueButton) {
    // OnDefeat binds the same button to Restart, so old listeners go first; otherwise one click
    // would run two actions.
    continueButton->onClick.RemoveAllListeners();
    continueButton->onClick.AddListener([this] { Continue(); });
  }
  for (const auto& go : activateVictory) SetActive(go, true);
  for (const auto& go : activateDefeat) SetActive(go, false);
  if (levelsViewPanel) levelsViewPanel->InitFinal(true);
  if (loader && gm) {
    const float p = gm->RewardProgress();
    // A negative progress means there is no weapon bar to show. The fill is set before the label,
    // which reads the amount back from the image and falls back on p, capped at one, without an
    // image.
    if (p >= 0.0f) {
      if (rewardWeaponFill) rewardWeaponFill->SetFillAmount(p);
      SetActive(giftGO, true);
      const engine::Sprite* icon = gm->NextWeaponIcon();
      if (rewardWeaponShasow) rewardWeaponShasow->sprite = icon;
      if (rewardWeaponFill) rewardWeaponFill->sprite = icon;
      if (rewardWeaponProgressLabel)
        rewardWeaponProgressLabel->text =
            Percent(rewardWeaponFill ? rewardWeaponFill->fillAmount() : std::min(p, 1.0f));
    } else {
      SetActive(giftGO, false);
    }
    if (rewardLabelVictory) rewardLabelVictory->text = Money(award);
  }
  // The window is active before the booking, which may start a coroutine on it. With an offer open
  // nothing is booked here, and victoryOpen_ marks the win as pending.
  gameObject()->SetActive(true);
  victoryOpen_ = true;
  if (!offer) ContinueVictoryAction(1);
}

void UI_Vorn_FinalWindow::OnApplicationQuit() {
  // A win already booked must not be paid a second time on the way out.
  if (!victoryOpen_ || booked_ > 0) return;
  engine::Log::Info("UI_Vorn_FinalWindow: quitting with the offer open; the victory is booked");
  ContinueVictoryAction(1);
}

// Books a win on every call, so one victory must lead to one call. The multiplier scales the
// award: with an award of 50, a multiplier of 2 shows "100$".
void UI_Vorn_FinalWindow::ContinueVictoryAction(std::int32_t rewardMultiplier) {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  GameManager* gm = GameManager::Instance();
  if (!loader || !gm) {
    engine::Log::Warning("UI_Vorn_FinalWindow: no campaign to book the victory into");
    return;
  }
  if (rewardLabelVictory)
    rewardLabelVictory->text = Money(rewardMultiplier * loader->currentLevelData.levelAward);
  // Both are read before the booking: p tells whether a bar is on show, and w is the old index
  // that reveals below whether a weapon was earned.
  const float p = gm->RewardProgress();
  const std::int32_t w = gm->playerData.indexLastCompletedWeapon;
  loader->OnVictory(rewardMultiplier);
  PlayUiSound(sounds::kCoins);
  ++booked_;
  gm->RewardProgressProcessing();
  weaponEarned_ = gm->playerData.indexLastCompletedWeapon != w;
  // An earned weapon fills the bar to the end; otherwise it goes to the new progress toward the
  // weapon after w.
  const float newProgress = weaponEarned_ ? 1.0f : gm->RewardProgressWeapon(w + 1);
  if (p >= 0.0f) StartCoroutine(RewardFill_Coroutine(newProgress));
}

engine::Routine UI_Vorn_FinalWindow::RewardFill_Coroutine(float newProgress) {
  // One or more becomes exactly 1.0f, which makes the equality test after the loop reliable.
  const float target = newProgress < 1.0f ? newProgress : 1.0f;
  fillRunning_ = true;
  engine::Ref<engine::Image> fill = rewardWeaponFill;
  // Starts from the fill OnVictory left and takes one step per fixed update. At a speed of 1,
  // going from 0.2 to 0.7 takes about half a second of fixed time. Without an image the loop is
  // skipped and the end is handled at once.
  while (fill && fill->fillAmount() < target) {
    // The last step stops at the target, so the label never reads more than was earned.
    fill->SetFillAmount(std::min(
        target, fill->fillAmount() + engine::Time::fixedDeltaTime() * speedGiftAccumulation));
    if (rewardWeaponProgressLabel) rewardWeaponProgressLabel->text = Percent(fill->fillAmount());
    co_await engine::WaitForFixedUpdate();
  }
  fillRunning_ = false;
  // A bar that stops short of full has no gift to open.
  if (target != 1.0f) co_return;
  if (rewardWeaponProgressLabel) rewardWeaponProgressLabel->gameObject()->SetActive(false);
  SetActive(openGiftEffect, true);
  PlayUiSound(sounds::kWeaponEarned);
  co_await engine::WaitForEndOfFrame();
  SetActive(openGiftEffect, true);
  if (openGiftEffectPS) {
    openGiftEffectPS->Stop();
    openGiftEffectPS->Play();
  }
}

void UI_Vorn_FinalWindow::OnDefeat() {
  if (bonusFinalRewardWindow) bonusFinalRewardWindow->gameObject()->SetActive(false);
  if (continueButton) {
    continueButton->onClick.RemoveAllListeners();
    continueButton->onClick.AddListener([this] { Restart(); });
  }
  for (const auto& go : activateVictory) SetActive(go, false);
  for (const auto& go : activateDefeat) SetActive(go, true);
  if (levelsViewPanel) levelsViewPanel->InitFinal(false);
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) {
    const UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
    const Vorn_DollController* enemy = director ? director->enemyDollController() : nullptr;
    // With no enemy to ask, its health counts as full and the consolation is zero.
    float left = enemy ? enemy->percentHP() : 1.0f;
    // A health that is no number pays nothing rather than anything.
    left = std::isfinite(left) ? std::clamp(left, 0.0f, 1.0f) : 1.0f;
    // The share of health taken off, rounded down: with a quarter left and an award of 30, 22.5
    // becomes 22.
    const auto reward = static_cast<std::int32_t>(
        (1.0f - left) * static_cast<float>(loader->currentLevelData.levelAward));
    if (rewardLabelDefeat) rewardLabelDefeat->text = Money(reward);
    // The defeat is reported even when it pays nothing; just the coin sound depends on the reward.
    loader->OnDefeat(reward);
    if (reward > 0) PlayUiSound(sounds::kCoins);
  }
  gameObject()->SetActive(true);
}

void UI_Vorn_FinalWindow::Continue() {
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) loader->NextScene();
}

void UI_Vorn_FinalWindow::Restart() {
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) loader->RestartScene();
}

}  // namespace game
