#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/campaign/PlayerData.h"
#include "game/campaign/SingletonParent.h"
#include "game/campaign/WeaponData.h"

namespace engine {
struct Sprite;
}

namespace game {

class UI_GlobalCanvas;

// Owner of the player profile, in the launch scene for the whole run: loads it when created,
// saves it when the game is paused, resumed or closed, and answers the menus' questions about
// weapon progress.
class GameManager : public SingletonParent {
 public:
  static constexpr const char* kPlayerDataKey = "PlayerData";

  engine::Ref<UI_GlobalCanvas> globalCanvas;
  InitPlayerData initData;
  PlayerData playerData;

  static GameManager* Instance() { return instance_.get(); }

  const SO_WeaponsList* WeaponList() const { return weaponsList; }
  void SetWeaponList(const SO_WeaponsList* list) { weaponsList = list; }

  void ResetPlayerData() { playerData.Reset(kPlayerDataKey, &initData); }

  // Progress toward the next weapon not yet earned (-1 when all are): experience over price,
  // not clamped.
  float RewardProgress() const;
  float RewardProgressWeapon(int index) const;
  // Earns the next weapon when the experience suffices (saving the profile); returns what is
  // left over, negative while experience is still missing, -1 when every weapon is earned.
  std::int32_t RewardProgressProcessing();
  const engine::Sprite* LastCompletedWeaponIcon() const;
  const engine::Sprite* CurrentWeaponIcon() const;
  const engine::Sprite* NextWeaponIcon() const;
  bool IsUnlockedWeapon(int index) const;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  static inline engine::Ref<GameManager> instance_;

  const WeaponData* Entry(int index) const;
  const engine::Sprite* IconOf(int index) const;

  const SO_WeaponsList* weaponsList = nullptr;
  bool registered_ = false;
};

}  // namespace game
