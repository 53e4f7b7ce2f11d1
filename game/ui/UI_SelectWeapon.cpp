/*
 * Lets the player browse the weapon catalogue, equip an earned weapon or unlock one through a
 * rewarded advertisement. Choosing an item moves only currentIndex and currentWeapon; the equipped
 * index in the profile changes when the use button is pressed. Closing reads the profile back and
 * arms the doll from it, so a choice that was not used is dropped. UseCurrentWeapon arms the doll
 * without opening the window.
 */
#include "game/ui/UI_SelectWeapon.h"

#include <algorithm>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/Vorn_Weapon.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_WeaponCell.h"

namespace game {

namespace {

// Null without a manager or list and for an index outside the list, including the -1 that
// currentIndex starts with. The pointer looks into the list itself, so it holds only while the
// list is not changed.
const WeaponData* EntryOf(int index) {
  const GameManager* gm = GameManager::Instance();
  const SO_WeaponsList* list = gm ? gm->WeaponList() : nullptr;
  if (!list || index < 0 || index >= static_cast<int>(list->list.size())) return nullptr;
  return &list->list[static_cast<size_t>(index)];
}

}  // namespace

void UI_SelectWeapon::Awake() {
  // The window is built hidden and may be woken more than once by tests: set up once.
  if (awoken_) return;
  awoken_ = true;
  if (useButton) {
    useButton->onClick.RemoveAllListeners();
    useButton->onClick.AddListener([this] { OnUseButton(); });
  }
  if (unlockButton) {
    unlockButton->onClick.RemoveAllListeners();
    unlockButton->onClick.AddListener([this] { OnUnlockCurrentWeapon(); });
  }
  if (closeButton) {
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener([this] { OnCloseWindow(); });
  }
  CreateCells();
  // CreateCells ends by selecting the equipped weapon, so the window starts with the use button
  // and not the unlock one.
  if (unlockButton) unlockButton->gameObject()->SetActive(false);
  if (useButton) useButton->gameObject()->SetActive(true);
}

void UI_SelectWeapon::CreateCells() {
  GameManager* gm = GameManager::Instance();
  const SO_WeaponsList* list = gm ? gm->WeaponList() : nullptr;
  if (!gm || !list) return;
  const int last = gm->playerData.indexLastCompletedWeapon;
  for (int i = 0; i < static_cast<int>(list->list.size()); ++i) {
    engine::GameObject* go =
        cellPrefab ? engine::Instantiate(cellPrefab,
                                         cellsContainer ? cellsContainer->transform() : nullptr)
                   : nullptr;
    if (!go) continue;
    go->transform()->SetLocalScale(glm::vec3(1.0f));
    UI_WeaponCell* cell = go->GetComponent<UI_WeaponCell>();
    if (!cell) continue;
    cell->parentWindow = this;
    ui_cells.push_back(cell);
    const engine::Sprite* icon = list->list[static_cast<size_t>(i)].weaponIcon;
    // With indexLastCompletedWeapon = 2, entries 3 and up are locked; of 0 to 2, those
    // IsUnlockedWeapon accepts are ready for use and the rest wait for an advertisement.
    if (i > last)
      cell->SetLocked(i, icon);
    else if (gm->IsUnlockedWeapon(i))
      cell->SetFullUnlocked(i, icon);
    else
      cell->SetLockedAD(i, icon);
  }
  SelectEquipped();
}

// Makes the profile's weapon the selection. An index outside the catalogue leaves currentWeapon
// null and the picture as it was.
void UI_SelectWeapon::SelectEquipped() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  currentIndex = gm->playerData.indexCurrentWeapon;
  currentWeapon = EntryOf(currentIndex);
  if (currentWeaponIcon && currentWeapon) currentWeaponIcon->sprite = currentWeapon->weaponIcon;
}

// Keeps the earlier selection when the index is not yet earned or not in the catalogue. The limit
// itself is allowed: with a last completed index of 2 the choices are 0, 1 and 2.
void UI_SelectWeapon::Select(int _index) {
  const GameManager* gm = GameManager::Instance();
  if (!gm || _index < 0 || _index > gm->playerData.indexLastCompletedWeapon) return;
  const WeaponData* entry = EntryOf(_index);
  if (!entry) return;
  currentWeapon = entry;
  if (currentWeaponIcon) currentWeaponIcon->sprite = entry->weaponIcon;
  currentIndex = _index;
}

void UI_SelectWeapon::SelectItem(int _index) {
  if (useButton) useButton->gameObject()->SetActive(true);
  if (unlockButton) unlockButton->gameObject()->SetActive(false);
  Select(_index);
}

void UI_SelectWeapon::SelectLockedAdItem(int _index) {
  if (!GameManager::Instance()) return;
  if (useButton) useButton->gameObject()->SetActive(false);
  if (unlockButton) unlockButton->gameObject()->SetActive(true);
  Select(_index);
}

void UI_SelectWeapon::OnUseButton() {
  GameManager* gm = GameManager::Instance();
  if (!currentWeapon || !gm) return;
  // Written before closing, because OnCloseWindow selects and equips whatever index the profile
  // holds.
  gm->playerData.indexCurrentWeapon = currentIndex;
  gm->playerData.SaveData();
  OnCloseWindow();
}

void UI_SelectWeapon::OnUnlockCurrentWeapon() {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!currentWeapon || !loader || !loader->adsManager || !loader->adsManager->IsLoadReward())
    return;
  engine::Ref<UI_SelectWeapon> self(this);
  loader->adsManager->SetRewardAction(
      [self] {
        GameManager* gm = GameManager::Instance();
        if (!self || !self->currentWeapon || !gm) return;
        std::vector<std::int32_t>& unlocked = gm->playerData.indexesUnlockedWeapons;
        // An index goes into the list once, and the profile is saved here only when it is new.
        if (std::find(unlocked.begin(), unlocked.end(), self->currentIndex) == unlocked.end()) {
          unlocked.push_back(self->currentIndex);
          gm->playerData.SaveData();
        }
        // Matched by Index(), since CreateCells skips entries whose cell could not be built and
        // positions in ui_cells can then differ from catalogue indexes.
        for (const auto& cell : self->ui_cells) {
          if (cell && cell->Index() == self->currentIndex) {
            cell->Unlock();
            break;
          }
        }
        self->SelectItem(self->currentIndex);
      },
      nullptr);
  loader->adsManager->ShowRewarded();
}

void UI_SelectWeapon::EquipSelected() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!currentWeapon || !director) return;
  Vorn_DollController* player = director->playerDollController.get();
  if (!player) return;
  if (currentWeapon->prefab) {
    player->UseWeapon(currentWeapon->prefab);
  } else if (player->currentWeapon) {
    // The fists: whatever the hand holds goes.
    engine::Destroy(player->currentWeapon->gameObject());
    player->currentWeapon.reset();
  }
}

void UI_SelectWeapon::OnCloseWindow() {
  gameObject()->SetActive(false);
  SelectEquipped();
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (currentWeapon && director) {
    EquipSelected();
    if (director->startBonusesCanvas) director->startBonusesCanvas->UpdateCurrentWeaponIcon();
  }
  // UI_StartBonusesCanvas hides the global canvas when it opens this window.
  if (GameManager* gm = GameManager::Instance(); gm && gm->globalCanvas)
    gm->globalCanvas->gameObject()->SetActive(true);
}

void UI_SelectWeapon::UseCurrentWeapon() {
  if (!UI_Vorn_MainCanvas::Instance()) return;
  // The selection is still empty if Awake has not run yet, as the first selection is made there.
  if (!currentWeapon) {
    if (!GameManager::Instance()) return;
    SelectEquipped();
  }
  EquipSelected();
}

}  // namespace game
