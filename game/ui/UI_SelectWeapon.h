#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Transform;
struct Prefab;
}  // namespace engine

namespace game {

class UI_WeaponCell;
struct WeaponData;

// The weapon window opened from the shop: one cell per catalogue entry and a large picture of
// the selected weapon; equips an unlocked weapon, or unlocks an earned one for watching a
// rewarded advertisement.
class UI_SelectWeapon : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cellsContainer;
  engine::Ref<engine::Button> useButton;
  engine::Ref<engine::Button> unlockButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Image> currentWeaponIcon;
  const engine::Prefab* cellPrefab = nullptr;
  std::vector<engine::Ref<UI_WeaponCell>> ui_cells;
  const WeaponData* currentWeapon = nullptr;
  int currentIndex = -1;

  void UseCurrentWeapon();
  void CreateCells();
  void SelectItem(int _index);
  void SelectLockedAdItem(int _index);
  void OnUseButton();
  void OnUnlockCurrentWeapon();
  void OnCloseWindow();

  void Awake() override;

 private:
  void SelectEquipped();
  void Select(int _index);
  void EquipSelected();
  bool awoken_ = false;
};

}  // namespace game
