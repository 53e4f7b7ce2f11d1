/*
 * Loads the player's profile at launch, saves it on pause and quit, and works out weapon progress
 * from it. Weapons are earned in list order, so the next one is the entry after
 * indexLastCompletedWeapon. Lookups go through Entry, whose null result turns into -1 or a missing
 * icon.
 */
#include "game/campaign/GameManager.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "game/ui/UI_GlobalCanvas.h"

namespace game {

void GameManager::Awake() {
  registered_ = _Awake(instance_, this, "GameManager");
  // An unregistered instance has not loaded the profile; the same flag stops its pause and quit
  // from saving those unloaded values.
  if (!registered_) return;
  engine::Screen::SetTargetFrameRate(60);
  playerData = PlayerData();
  playerData.LoadData(kPlayerDataKey, &initData);
  if (globalCanvas && globalCanvas->BlackCanvas) globalCanvas->BlackCanvas->SetActive(true);
}

void GameManager::Start() {
  if (registered_ && globalCanvas) globalCanvas->UpdateUI();
}

void GameManager::OnApplicationPause(bool /*paused*/) {
  if (registered_) playerData.SaveData();
}

void GameManager::OnApplicationQuit() {
  if (registered_) playerData.SaveData();
}

const WeaponData* GameManager::Entry(int index) const {
  // Callers may ask for one past the last weapon, so the upper bound matters as much as the
  // missing list.
  if (!weaponsList || index < 0 || index >= static_cast<int>(weaponsList->list.size()))
    return nullptr;
  return &weaponsList->list[static_cast<size_t>(index)];
}

float GameManager::RewardProgress() const {
  return RewardProgressWeapon(playerData.indexLastCompletedWeapon + 1);
}

float GameManager::RewardProgressWeapon(int index) const {
  const WeaponData* w = Entry(index);
  if (!w) return -1.0f;
  // A free weapon counts as earned outright.
  if (w->priceExperience <= 0) return 1.0f;
  // The index chooses just the price; the experience is the same for any weapon. With a price of
  // 200, 50 experience gives 0.25 and 250 gives 1.25.
  return static_cast<float>(playerData.experienceProgress) / static_cast<float>(w->priceExperience);
}

std::int32_t GameManager::RewardProgressProcessing() {
  const WeaponData* next = Entry(playerData.indexLastCompletedWeapon + 1);
  if (!next) return -1;
  const std::int32_t rest = playerData.experienceProgress - next->priceExperience;
  // At most one weapon is earned per call. With a price of 200, 250 experience earns it, and 50 is
  // kept and returned; 150 returns -50 and changes nothing.
  if (rest >= 0) {
    playerData.indexLastCompletedWeapon += 1;
    playerData.experienceProgress = rest;
    playerData.SaveData();
  }
  return rest;
}

const engine::Sprite* GameManager::IconOf(int index) const {
  const WeaponData* w = Entry(index);
  return w ? w->weaponIcon : nullptr;
}

const engine::Sprite* GameManager::LastCompletedWeaponIcon() const {
  return IconOf(playerData.indexLastCompletedWeapon);
}
const engine::Sprite* GameManager::CurrentWeaponIcon() const {
  return IconOf(playerData.indexCurrentWeapon);
}
const engine::Sprite* GameManager::NextWeaponIcon() const {
  return IconOf(playerData.indexLastCompletedWeapon + 1);
}

bool GameManager::IsUnlockedWeapon(int index) const {
  const auto& list = playerData.indexesUnlockedWeapons;
  return std::find(list.begin(), list.end(), index) != list.end();
}

}  // namespace game
