#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class UI_ChangeCharacterPlayer;
class UI_SelectWeapon;
class UI_YesNoMessageBox;

enum class PayMethod : std::int32_t { Coins = 0, AD = 1 };

const char* ToString(PayMethod m);

// The shop before a fight: health and damage upgrades at prices that grow with each purchase,
// or once a visit for watching an advertisement when the coins do not suffice; the weapon
// window, the character offer and the start of the fight.
class UI_StartBonusesCanvas : public engine::Component {
 public:
  engine::Ref<engine::Button> buttonStart;
  engine::Ref<engine::Button> buttonHP;
  engine::Ref<engine::Text> labelHP;
  engine::Ref<engine::Text> labelPriceHP;
  engine::Ref<engine::Image> iconAdHP;
  engine::Ref<engine::Button> buttonDamage;
  engine::Ref<engine::Text> labelDamage;
  engine::Ref<engine::Text> labelPriceDamage;
  engine::Ref<engine::Image> iconAdDamage;
  engine::Ref<engine::Button> buttonWeapons;
  engine::Ref<engine::Image> iconWeapons;
  engine::Ref<UI_SelectWeapon> weaponsWindow;
  engine::Ref<engine::Button> buttonCharacter;
  engine::Ref<UI_ChangeCharacterPlayer> charactersWindow;
  engine::Ref<UI_YesNoMessageBox> messageBox;
  std::string pricePostfix = "$";
  std::string levelPrefix = "Lvl. ";
  float stepHP = 2.0f;
  std::int32_t priceHP = 1;
  std::int32_t stepPriceHP = 1;
  float stepDamage = 3.0f;
  std::int32_t priceDamage = 1;
  std::int32_t stepPriceDamage = 1;
  bool flag_change_character = false;
  bool flag_Use_Damage_AD = false;
  bool flag_Use_HP_AD = false;
  PayMethod payMethodHP = PayMethod::Coins;
  PayMethod payMethodDamage = PayMethod::Coins;

  void Init();
  bool CheckPrices() const;
  bool CheckExistNewWeapon() const;
  bool CheckPriceDamage() const;
  void Update_UI();
  void UpdateButtons();
  void SetPayMethodHP(PayMethod m);
  void SetPayMethodDamage(PayMethod m);
  void OnUpgradeHP();
  void OnUpgradeDamage();
  void UpgradeHP_ForAD();
  void UpgradeDamage_ForAD();
  void UpgradeDataHP();
  void UpgradeDataDamage();
  void OpenSelectWeapons();
  void OpenCharactersWindow();
  void OnStartLevel();
  void CloseSubWindow();
  void UpdateCurrentWeaponIcon();

  // The formula prices: first price plus step times the upgrades bought.
  std::int32_t FormulaPriceHP() const;
  std::int32_t FormulaPriceDamage() const;

  void Start() override;
  // An advertisement that loads or is used up while the shop is open changes what the buttons
  // offer: they follow.
  void Update() override;

 private:
  bool shownReady_ = false;
  bool AdReady() const;
  void HideMessageBox();
  // Both advertisement-paid upgrades: watched to the end, the flag is set and the upgrade made.
  void UpgradeForAD(bool UI_StartBonusesCanvas::*usedAD, void (UI_StartBonusesCanvas::*upgrade)());
};

}  // namespace game
