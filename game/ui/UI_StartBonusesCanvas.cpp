/*
 * Runs the screen before a fight, where the player buys health and damage upgrades, opens the
 * weapon and character windows and starts the level. Init must come before any purchase, as it
 * copies from the campaign loader the steps and prices that purchases use. Update_UI settles how
 * each upgrade can be paid; a click then follows that method, either taking coins at once or going
 * through the message box and a rewarded advertisement. Both ways end in UpgradeDataHP or
 * UpgradeDataDamage, which change the doll and the profile together and save.
 */
#include "game/ui/UI_StartBonusesCanvas.h"

#include <memory>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsServices.h"
#include "game/audio/SoundNames.h"
#include "game/audio/UiSounds.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/services/AdsManager.h"
#include "game/services/AnaliticEvent.h"
#include "game/ui/UI_ChangeCharacterPlayer.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_SelectWeapon.h"
#include "game/ui/UI_YesNoMessageBox.h"

namespace game {

const char* ToString(PayMethod m) {
  return m == PayMethod::AD ? "AD" : "Coins";
}

namespace {

const char* Bool(bool b) {
  return b ? "True" : "False";
}

void HideHelper() {
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance(); director && director->helper)
    director->helper->gameObject()->SetActive(false);
}

Vorn_DollController* Player() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  return director ? director->playerDollController.get() : nullptr;
}

}  // namespace

// Grows by one step for each upgrade already bought: with a first price of 100, a step of 50 and
// indexUpHP = 3 it gives 100 + 50 * 3 = 250. Without a loader or manager the stored price is
// returned.
std::int32_t UI_StartBonusesCanvas::FormulaPriceHP() const {
  const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  const GameManager* gm = GameManager::Instance();
  if (!loader || !gm) return priceHP;
  return loader->firstPriceHP + loader->stepPriceHP * gm->playerData.indexUpHP;
}

std::int32_t UI_StartBonusesCanvas::FormulaPriceDamage() const {
  const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  const GameManager* gm = GameManager::Instance();
  if (!loader || !gm) return priceDamage;
  return loader->firstPriceDamage + loader->stepPriceDamage * gm->playerData.indexUpDamage;
}

bool UI_StartBonusesCanvas::AdReady() const {
  const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  return loader && loader->adsManager && loader->adsManager->IsLoadReward();
}

bool UI_StartBonusesCanvas::CheckPrices() const {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return false;
  // The cheaper upgrade decides: with prices of 250 and 180, 200 coins are enough.
  return gm->playerData.coins >= std::min(FormulaPriceHP(), FormulaPriceDamage());
}

// Index 0 does not count as a new weapon; Init uses the same test to show the weapons button.
bool UI_StartBonusesCanvas::CheckExistNewWeapon() const {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->playerData.indexLastCompletedWeapon > 0;
}

// False only when the coins fall short and the damage advertisement is already used; whether an
// advertisement is ready plays no part.
bool UI_StartBonusesCanvas::CheckPriceDamage() const {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return true;
  return !(gm->playerData.coins < FormulaPriceDamage() && flag_Use_Damage_AD);
}

void UI_StartBonusesCanvas::Init() {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  GameManager* gm = GameManager::Instance();
  if (!loader || !gm) return;
  if (iconWeapons) iconWeapons->sprite = gm->CurrentWeaponIcon();
  // Arms the doll with the profile's weapon even if the weapon window has not been opened yet.
  if (weaponsWindow) weaponsWindow->UseCurrentWeapon();
  if (buttonWeapons)
    buttonWeapons->gameObject()->SetActive(gm->playerData.indexLastCompletedWeapon > 0);
  stepHP = loader->stepHP;
  stepPriceHP = loader->stepPriceHP;
  priceHP = FormulaPriceHP();
  stepDamage = loader->stepDamage;
  stepPriceDamage = loader->stepPriceDamage;
  priceDamage = FormulaPriceDamage();
  HideMessageBox();
  Update_UI();
}

void UI_StartBonusesCanvas::Start() {
  if (weaponsWindow) weaponsWindow->gameObject()->SetActive(false);
  if (charactersWindow) charactersWindow->gameObject()->SetActive(false);
  auto bind = [](const engine::Ref<engine::Button>& b, std::function<void()> fn) {
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(fn));
  };
  bind(buttonWeapons, [this] { OpenSelectWeapons(); });
  bind(buttonCharacter, [this] { OpenCharactersWindow(); });
  bind(buttonStart, [this] { OnStartLevel(); });
  bind(buttonHP, [this] { OnUpgradeHP(); });
  bind(buttonDamage, [this] { OnUpgradeDamage(); });
}

void UI_StartBonusesCanvas::Update() {
  // shownReady_ is what UpdateButtons last saw, so the screen is redrawn when an advertisement
  // becomes ready or stops being so, and not on each frame.
  if (AdReady() != shownReady_) Update_UI();
}

void UI_StartBonusesCanvas::Update_UI() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->globalCanvas) gm->globalCanvas->UpdateUI();
  if (gm) {
    if (labelHP) labelHP->text = levelPrefix + std::to_string(gm->playerData.indexUpHP);
    if (labelDamage) labelDamage->text = levelPrefix + std::to_string(gm->playerData.indexUpDamage);
  }
  UpdateButtons();
  if (labelPriceHP) labelPriceHP->text = std::to_string(priceHP) + pricePostfix;
  if (labelPriceDamage) labelPriceDamage->text = std::to_string(priceDamage) + pricePostfix;
  if (buttonCharacter) buttonCharacter->interactable = AdReady() && !flag_change_character;
}

void UI_StartBonusesCanvas::UpdateButtons() {
  const GameManager* gm = GameManager::Instance();
  const std::int32_t coins = gm ? gm->playerData.coins : 0;
  const bool ready = AdReady();
  shownReady_ = ready;
  engine::Log::Info(std::string("HP : ") + Bool(flag_Use_HP_AD) + "  :  " + Bool(ready) + "  :  " +
                    std::to_string(coins) + "  :  " + std::to_string(FormulaPriceHP()));
  // Coins come first, then an advertisement if this upgrade has not used one, else the coin price
  // on a disabled button. At a price of 250, 300 coins pay directly; 100 coins lead to the
  // advertisement when one is ready and unused, and otherwise to the disabled button.
  auto decide = [&](std::int32_t price, bool usedAd, auto setPay, engine::Button* button) {
    bool enabled = true;
    if (coins >= price) {
      (this->*setPay)(PayMethod::Coins);
    } else if (!usedAd && ready) {
      (this->*setPay)(PayMethod::AD);
    } else {
      (this->*setPay)(PayMethod::Coins);
      enabled = false;
    }
    if (button) button->interactable = enabled;
  };
  decide(FormulaPriceHP(), flag_Use_HP_AD, &UI_StartBonusesCanvas::SetPayMethodHP, buttonHP.get());
  decide(FormulaPriceDamage(), flag_Use_Damage_AD, &UI_StartBonusesCanvas::SetPayMethodDamage,
         buttonDamage.get());
}

// The price label and the advertisement icon take turns: one hides as the other shows.
void UI_StartBonusesCanvas::SetPayMethodHP(PayMethod m) {
  payMethodHP = m;
  if (labelPriceHP) labelPriceHP->gameObject()->SetActive(m == PayMethod::Coins);
  if (iconAdHP) iconAdHP->gameObject()->SetActive(m == PayMethod::AD);
}

void UI_StartBonusesCanvas::SetPayMethodDamage(PayMethod m) {
  payMethodDamage = m;
  if (labelPriceDamage) labelPriceDamage->gameObject()->SetActive(m == PayMethod::Coins);
  if (iconAdDamage) iconAdDamage->gameObject()->SetActive(m == PayMethod::AD);
}

void UI_StartBonusesCanvas::HideMessageBox() {
  if (messageBox) messageBox->gameObject()->SetActive(false);
}

void UI_StartBonusesCanvas::OnUpgradeHP() {
  engine::Log::Info(std::string("PAY METHOD : ") + ToString(payMethodHP) + "  :  " +
                    std::to_string(priceHP));
  HideHelper();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  PlayerData& p = gm->playerData;
  // The coins are tested again because Coins is also the method set on a button the player cannot
  // pay for.
  if (payMethodHP == PayMethod::Coins && p.coins >= priceHP) {
    // Taken before UpgradeDataHP, which raises priceHP and saves: afterwards the charge would be
    // the next price and the saved profile would still hold the old coins.
    p.coins -= priceHP;
    UpgradeDataHP();
    engine::sdk::Product().SetUserProperty("current_soft", p.coins);
    const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
    AnaliticEvent::PostAnalyticsEvent(
        AnaliticEvent::upgrade_hp,
        std::make_shared<const engine::sdk::AnalyticsParams>(engine::sdk::AnalyticsParams{
            {"sceneNumber", loader ? loader->GetTotalLevelNumber() : 0}, {"maxHP", p.maxHP}}));
    Update_UI();
    return;
  }
  if (payMethodHP == PayMethod::AD && AdReady() && messageBox)
    messageBox->OpenMessageBox([this] { UpgradeHP_ForAD(); }, [this] { HideMessageBox(); });
  // Reached when no coins were spent, for instance because the advertisement is no longer ready;
  // the refresh brings the button back in line.
  Update_UI();
}

void UI_StartBonusesCanvas::OnUpgradeDamage() {
  HideHelper();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  PlayerData& p = gm->playerData;
  if (payMethodDamage == PayMethod::Coins && p.coins >= priceDamage) {
    // As for health, the charge comes before the step that raises the price and saves.
    p.coins -= priceDamage;
    UpgradeDataDamage();
    engine::sdk::Product().SetUserProperty("current_soft", p.coins);
    const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
    AnaliticEvent::PostAnalyticsEvent(
        AnaliticEvent::upgrade_dmg,
        std::make_shared<const engine::sdk::AnalyticsParams>(engine::sdk::AnalyticsParams{
            {"sceneNumber", loader ? loader->GetTotalLevelNumber() : 0}, {"damage", p.damage}}));
    Update_UI();
    return;
  }
  if (payMethodDamage == PayMethod::AD && AdReady() && messageBox)
    messageBox->OpenMessageBox([this] { UpgradeDamage_ForAD(); }, [this] { HideMessageBox(); });
  Update_UI();
}

void UI_StartBonusesCanvas::UpgradeHP_ForAD() {
  UpgradeForAD(&UI_StartBonusesCanvas::flag_Use_HP_AD, &UI_StartBonusesCanvas::UpgradeDataHP);
}

void UI_StartBonusesCanvas::UpgradeDamage_ForAD() {
  UpgradeForAD(&UI_StartBonusesCanvas::flag_Use_Damage_AD,
               &UI_StartBonusesCanvas::UpgradeDataDamage);
}

// Shared by both upgrades through member pointers: usedAD names the flag to set and upgrade the
// method that grants the step.
void UI_StartBonusesCanvas::UpgradeForAD(bool UI_StartBonusesCanvas::*usedAD,
                                         void (UI_StartBonusesCanvas::*upgrade)()) {
  Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (loader && loader->adsManager) {
    engine::Ref<UI_StartBonusesCanvas> self(this);
    loader->adsManager->SetRewardAction(
        [self, usedAD, upgrade] {
          if (!self) return;
          // Set in the reward callback and not on asking, so an advertisement that gives no reward
          // does not use up this upgrade's one chance. Once it is set, UpdateButtons offers only
          // coins for the upgrade.
          self.get()->*usedAD = true;
          (self.get()->*upgrade)();
        },
        [self] {
          if (self) self->Update_UI();
        });
    loader->adsManager->ShowRewarded();
  }
  HideMessageBox();
}

void UI_StartBonusesCanvas::UpgradeDataHP() {
  GameManager* gm = GameManager::Instance();
  Vorn_DollController* player = Player();
  if (!gm) return;
  if (player) {
    // The doll is changed first and the profile copies what it ends with; without a doll the
    // profile alone takes the step.
    player->SetMaxHP(player->maxHp + stepHP);
    gm->playerData.maxHP = player->maxHp;
  } else {
    gm->playerData.maxHP += stepHP;
  }
  // Price and count move together, so priceHP stays equal to FormulaPriceHP: with 100 and 50 as
  // above, going from 3 to 4 upgrades turns 250 into 300, which is 100 + 50 * 4.
  priceHP += stepPriceHP;
  gm->playerData.indexUpHP += 1;
  PlayUiSound(sounds::kPurchase);
  gm->playerData.SaveData();
}

void UI_StartBonusesCanvas::UpgradeDataDamage() {
  GameManager* gm = GameManager::Instance();
  Vorn_DollController* player = Player();
  if (!gm) return;
  if (player) {
    player->Damage += stepDamage;
    gm->playerData.damage = player->Damage;
  } else {
    gm->playerData.damage += stepDamage;
  }
  priceDamage += stepPriceDamage;
  gm->playerData.indexUpDamage += 1;
  PlayUiSound(sounds::kPurchase);
  // Last, so that the saved profile holds the new damage and count and, for a coin purchase, the
  // reduced coins.
  gm->playerData.SaveData();
}

void UI_StartBonusesCanvas::OpenSelectWeapons() {
  GameManager* gm = GameManager::Instance();
  // Only set in memory here; a later SaveData, such as the one in OnStartLevel, carries it along.
  if (gm) gm->playerData.isShowHelperFirstNewWeapon = true;
  HideHelper();
  if (gm && gm->globalCanvas) gm->globalCanvas->gameObject()->SetActive(false);
  if (weaponsWindow) weaponsWindow->gameObject()->SetActive(true);
}

void UI_StartBonusesCanvas::OpenCharactersWindow() {
  GameManager* gm = GameManager::Instance();
  // Only the level panel is hidden, while the weapon window hides the whole global canvas;
  // CloseSubWindow shows the panel again.
  if (gm && gm->globalCanvas && gm->globalCanvas->levelPanelGO)
    gm->globalCanvas->levelPanelGO->SetActive(false);
  if (charactersWindow) charactersWindow->gameObject()->SetActive(true);
}

void UI_StartBonusesCanvas::CloseSubWindow() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->globalCanvas && gm->globalCanvas->levelPanelGO)
    gm->globalCanvas->levelPanelGO->SetActive(true);
  Update_UI();
}

// Called by the weapon window as it closes, when the profile may hold a newly chosen weapon.
void UI_StartBonusesCanvas::UpdateCurrentWeaponIcon() {
  if (GameManager* gm = GameManager::Instance(); gm && iconWeapons)
    iconWeapons->sprite = gm->CurrentWeaponIcon();
  Update_UI();
}

void UI_StartBonusesCanvas::OnStartLevel() {
  HideHelper();
  if (GameManager* gm = GameManager::Instance()) {
    if (gm->globalCanvas && gm->globalCanvas->levelPanelGO)
      gm->globalCanvas->levelPanelGO->SetActive(false);
    // Saved before the director starts the level, so that upgrades and choices made on this screen
    // are handed over first.
    gm->playerData.SaveData();
  }
  gameObject()->SetActive(false);
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance()) director->StartLevel();
}

}  // namespace game
