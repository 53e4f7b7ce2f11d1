/*
 * Keeps a weapon cell's lock flags, icon and click in step. The three setters put the cell into a
 * state, and OnSelect reads the flags at the moment of the click to choose which call of
 * parentWindow receives the index.
 */
#include "game/ui/UI_WeaponCell.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_SelectWeapon.h"

namespace game {

void UI_WeaponCell::Show(int _index, const engine::Sprite* icon) {
  index = _index;
  if (WeaponIcon) WeaponIcon->sprite = icon;
}

void UI_WeaponCell::BindSelect() {
  if (!weaponButton) return;
  // Cleared first, so that setting the cell up again does not make one click select twice.
  weaponButton->onClick.RemoveAllListeners();
  weaponButton->onClick.AddListener([this] { OnSelect(); });
}

void UI_WeaponCell::SetLocked(int _index, const engine::Sprite* icon) {
  Show(_index, icon);
  IsLock = true;
  IsLockAD = true;
  if (LockGO) LockGO->SetActive(true);
}

void UI_WeaponCell::SetLockedAD(int _index, const engine::Sprite* icon) {
  Show(_index, icon);
  IsLock = false;
  IsLockAD = true;
  if (LockGO) LockGO->SetActive(false);
  BindSelect();
}

void UI_WeaponCell::SetFullUnlocked(int _index, const engine::Sprite* icon) {
  Show(_index, icon);
  IsLock = false;
  IsLockAD = false;
  if (LockGO) LockGO->SetActive(false);
  if (LockIconAD) LockIconAD->SetActive(false);
  BindSelect();
}

void UI_WeaponCell::Unlock() {
  // The listener can stay: OnSelect reads this flag afresh, so the next click goes to SelectItem.
  IsLockAD = false;
  if (LockIconAD) LockIconAD->SetActive(false);
}

void UI_WeaponCell::OnSelect() {
  // IsLock is tested first because SetLocked raises both flags.
  if (IsLock || !parentWindow) return;
  if (IsLockAD)
    parentWindow->SelectLockedAdItem(index);
  else
    parentWindow->SelectItem(index);
}

}  // namespace game
