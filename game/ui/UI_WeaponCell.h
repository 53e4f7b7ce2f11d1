#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

class UI_SelectWeapon;

// One weapon of the catalogue in the weapon window: locked (not yet earned), earned but locked
// until an advertisement is watched, or unlocked.
class UI_WeaponCell : public engine::Component {
 public:
  engine::Ref<engine::GameObject> LockGO;
  engine::Ref<engine::GameObject> LockIconAD;
  engine::Ref<engine::Image> WeaponIcon;
  engine::Ref<engine::Button> weaponButton;
  engine::Ref<UI_SelectWeapon> parentWindow;
  bool IsLock = true;
  bool IsLockAD = true;

  int Index() const { return index; }
  void SetIndex(int value) { index = value; }

  void SetLocked(int _index, const engine::Sprite* icon);
  void SetLockedAD(int _index, const engine::Sprite* icon);
  void SetFullUnlocked(int _index, const engine::Sprite* icon);
  void Unlock();
  void OnSelect();

 private:
  void Show(int _index, const engine::Sprite* icon);
  void BindSelect();
  int index = -1;
};

}  // namespace game
