// The shop, the weapon window and the champion offer: prices as upgrades are bought, the four
// states of an upgrade button, the confirmation box, the weapon cells in each state and
// equipping, and the character change leaving one player fighter.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "game/audio/SoundNames.h"

#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "game/ui/BetweenFightsFixture.h"
#include "game/ui/UI_ChangeCharacterPlayer.h"
#include "game/ui/UI_SelectWeapon.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_WeaponCell.h"
#include "game/ui/UI_YesNoMessageBox.h"

namespace {

using engine::GameObject;

// The static local registers the template once, on first use, and the tests share it afterwards.
const engine::Prefab* CellTemplate() {
  static const engine::Prefab* p =
      engine::RegisterPrefab("test.Cell", [](engine::Transform* parent) {
        GameObject* go = engine::NewGameObject("Cell", parent);
        auto* cell = go->AddComponent<game::UI_WeaponCell>();
        cell->weaponButton = go->AddComponent<engine::Button>();
        cell->WeaponIcon = go->AddComponent<engine::Image>();
        GameObject* lock = engine::NewGameObject("Lock", go->transform());
        // The lock starts hidden and the advertisement sign below starts visible, so a cell has to
        // switch the sign off itself when its weapon is free and the lock on when it is not yet
        // earned.
        lock->SetActive(false);
        cell->LockGO = lock;
        cell->LockIconAD = engine::NewGameObject("Ad", go->transform());
        return go;
      });
  return p;
}

// Builds the shop with its weapon window, champion offer and confirmation box under one root.
// MakeShop only builds; Open fills in the profile and shows the shop, so a test can change the
// profile between the two.
class ShopTest : public vorn_test::BetweenFightsFixture {
 public:
  void MakeShop(bool adsReady = true) {
    MakeCampaign(adsReady);
    engine::BuildScope scope;
    GameObject* root = tw.New("Shop");
    shop = root->AddComponent<game::UI_StartBonusesCanvas>();
    shop->buttonStart = NewButton("Start", root);
    shop->buttonHP = NewButton("HP", root);
    shop->labelHP = NewText("LabelHP", root);
    shop->labelPriceHP = NewText("PriceHP", root);
    shop->iconAdHP = NewImage("AdHP", root);
    shop->buttonDamage = NewButton("Damage", root);
    shop->labelDamage = NewText("LabelDamage", root);
    shop->labelPriceDamage = NewText("PriceDamage", root);
    shop->iconAdDamage = NewImage("AdDamage", root);
    shop->buttonWeapons = NewButton("Weapons", root);
    shop->iconWeapons = NewImage("WeaponIcon", root);
    shop->buttonCharacter = NewButton("Character", root);

    GameObject* w = tw.New("Weapons", root->transform());
    weaponsWindow = w->AddComponent<game::UI_SelectWeapon>();
    weaponsWindow->cellsContainer = tw.New("Cells", w->transform());
    weaponsWindow->useButton = NewButton("Use", w);
    weaponsWindow->unlockButton = NewButton("Unlock", w);
    weaponsWindow->closeButton = NewButton("Close", w);
    weaponsWindow->currentWeaponIcon = NewImage("Big", w);
    weaponsWindow->cellPrefab = CellTemplate();
    w->SetActive(false);
    shop->weaponsWindow = weaponsWindow;

    GameObject* c = tw.New("Champion", root->transform());
    champion = c->AddComponent<game::UI_ChangeCharacterPlayer>();
    champion->bonusButton = NewButton("Bonus", c);
    champion->noThabksButton = NewButton("No", c);
    // The replacement fighter is named Champion, which is how the test recognises it after the
    // change.
    champion->newCharacter = engine::RegisterPrefab("test.Champion", [](engine::Transform* p) {
      return vorn_test::BuildTestFighter(p, "Champion", 3, false);
    });
    shop->charactersWindow = champion;

    GameObject* b = tw.New("Box", root->transform());
    box = b->AddComponent<game::UI_YesNoMessageBox>();
    box->yesButton = NewButton("Yes", b);
    box->noButton = NewButton("No", b);
    shop->messageBox = box;
    // The director has to know the shop, as it does in a real fight; the tests then show it
    // through Open.
    director->startBonusesCanvas = shop;
  }
  // The profile as the shop is prepared, then the shop as the director shows it.
  void Open(int coins) {
    // The order matters: the coins are set after these frames and before Init, because the prices
    // and payment methods are worked out from the profile as it stands then.
    tw.Frames(2);
    gm->playerData.coins = coins;
    shop->Init();
    shop->gameObject()->SetActive(true);
    tw.Frame();
  }

  game::UI_StartBonusesCanvas* shop = nullptr;
  game::UI_SelectWeapon* weaponsWindow = nullptr;
  game::UI_ChangeCharacterPlayer* champion = nullptr;
  game::UI_YesNoMessageBox* box = nullptr;
};

struct Fresh : ShopTest {
  // As in the result window's tests, the empty body only makes the fixture usable as a local
  // object, one fresh shop for each row.
  void TestBody() override {}
};

TEST_F(ShopTest, ThreePurchasesRaiseLevelPriceAndHealth) {
  MakeShop();
  // Exactly the first three prices, 1 + 2 + 3, so the last purchase spends the final coin.
  Open(6);
  // Read after Open, so that only the purchases count towards the difference.
  const float hp = player->maxHp;
  for (int i = 0; i < 3; ++i) shop->buttonHP->Press();
  EXPECT_EQ(shop->labelHP->text, "Lvl. 3");
  // The price is one more than the upgrades bought: after three it is 4, and the stored field has
  // to agree with the formula.
  EXPECT_EQ(shop->priceHP, 4);
  EXPECT_EQ(shop->FormulaPriceHP(), 4);
  EXPECT_EQ(shop->labelPriceHP->text, "4$");
  EXPECT_FLOAT_EQ(player->maxHp, hp + 3 * shop->stepHP);
  // The raised health is written to the profile as well as to the fighter, so the two must not
  // drift apart.
  EXPECT_FLOAT_EQ(gm->playerData.maxHP, player->maxHp);
  EXPECT_EQ(gm->playerData.coins, 0) << "1 + 2 + 3: coins exactly equal to the last price";
  EXPECT_EQ(shop->payMethodHP, game::PayMethod::AD) << "4$ with no coins: the advertisement";
}

TEST_F(ShopTest, TheFourStatesOfAnUpgradeButton) {
  // The first upgrade costs 1 coin, so 1 and 0 coins are the two sides of the limit. pay and
  // enabled are the results expected.
  struct Case {
    const char* what;
    int coins;
    bool adReady;
    bool adUsed;
    game::PayMethod pay;
    bool enabled;
  };
  const Case cases[] = {
      {"affordable", 1, true, false, game::PayMethod::Coins, true},
      {"unaffordable, an advertisement ready", 0, true, false, game::PayMethod::AD, true},
      {"unaffordable, the advertisement used", 0, true, true, game::PayMethod::Coins, false},
      {"unaffordable, no advertisement", 0, false, false, game::PayMethod::Coins, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh t;
    t.MakeShop(c.adReady);
    // Set before Open, since the state of the button is decided while the shop is prepared.
    t.shop->flag_Use_Damage_AD = c.adUsed;
    t.Open(c.coins);
    // Coins is also the method when nothing can pay; the button is then told apart from an
    // affordable one only by being disabled.
    EXPECT_EQ(t.shop->payMethodDamage, c.pay);
    EXPECT_EQ(t.shop->buttonDamage->interactable, c.enabled);
    // The sign and the price take turns: exactly one of them shows, according to the payment
    // method.
    const bool sign = c.pay == game::PayMethod::AD;
    EXPECT_EQ(t.shop->iconAdDamage->gameObject()->activeSelf(), sign);
    EXPECT_EQ(t.shop->labelPriceDamage->gameObject()->activeSelf(), !sign);
  }
}

TEST_F(ShopTest, AnUpgradeForAnAdvertisementGoesThroughTheConfirmationBox) {
  MakeShop();
  // Without coins and with an advertisement ready, the first upgrade can only be had by watching.
  Open(0);
  ASSERT_EQ(shop->payMethodHP, game::PayMethod::AD);
  shop->buttonHP->Press();
  ASSERT_TRUE(Shown(box));
  box->noButton->Press();
  EXPECT_FALSE(Shown(box));
  EXPECT_EQ(gm->playerData.indexUpHP, 0) << "no changes nothing";

  // Asked again after the refusal, which shows that saying no has not used up the one
  // advertisement of the visit.
  shop->buttonHP->Press();
  box->yesButton->Press();
  EXPECT_FALSE(Shown(box));
  // The upgrade is granted by the reward, so the card has to run to its end before the profile is
  // checked.
  WatchToTheEnd();
  EXPECT_EQ(gm->playerData.indexUpHP, 1);
  EXPECT_EQ(gm->playerData.coins, 0) << "an advertisement costs no coins";
  EXPECT_TRUE(shop->flag_Use_HP_AD);
  EXPECT_FALSE(shop->buttonHP->interactable) << "once a visit";
  // With its advertisement used, the button falls back to showing a price, though there are no
  // coins to pay it.
  EXPECT_TRUE(shop->labelPriceHP->gameObject()->activeSelf());
}

TEST_F(ShopTest, TheYesNoBoxWithoutANoCallbackStaysOpen) {
  MakeShop();
  Open(0);
  bool yes = false;
  // The box only passes the answer on. In the purchase test it closes because the shop's own
  // callbacks hide it; here neither does, so it stays open after both answers.
  box->OpenMessageBox([&] { yes = true; }, nullptr);
  box->noButton->Press();
  EXPECT_TRUE(Shown(box));
  box->yesButton->Press();
  EXPECT_TRUE(yes);
  EXPECT_TRUE(Shown(box)) << "the box never hides itself";
}

TEST_F(ShopTest, TheDirectorShowsTheShopWhenSomethingCanBeBoughtOrAWeaponWasEarned) {
  MakeShop();
  // Open is not called: both checks have to answer from the profile before the shop is prepared or
  // shown.
  tw.Frames(2);
  gm->playerData.coins = 0;
  EXPECT_FALSE(shop->CheckPrices());
  EXPECT_FALSE(shop->CheckExistNewWeapon());
  // One coin is exactly the first price, so this is the smallest sum that makes the shop worth
  // showing.
  gm->playerData.coins = 1;
  EXPECT_TRUE(shop->CheckPrices());
  gm->playerData.coins = 0;
  // Weapon 1 is now earned but not among the unlocked ones, which is what counts as new.
  gm->playerData.indexLastCompletedWeapon = 1;
  EXPECT_TRUE(shop->CheckExistNewWeapon());
}

TEST_F(ShopTest, WeaponCellsFollowTheThreeStatesAndEquipping) {
  MakeShop();
  tw.Frames(2);
  gm->playerData.indexLastCompletedWeapon = 1;  // weapon 1 earned, not unlocked; 2 locked
  Open(0);
  shop->buttonWeapons->Press();
  ASSERT_TRUE(Shown(weaponsWindow));
  // One cell for each weapon in the fixture's catalogue.
  ASSERT_EQ(weaponsWindow->ui_cells.size(), 3u);
  game::UI_WeaponCell* cells[3];
  for (int i = 0; i < 3; ++i) cells[i] = weaponsWindow->ui_cells[static_cast<size_t>(i)];
  // The cells cover the three states in order: 0 is free to use, 1 is earned but still behind an
  // advertisement, and 2 is not earned and fully locked.
  EXPECT_FALSE(cells[0]->IsLock || cells[0]->IsLockAD);
  EXPECT_FALSE(cells[0]->LockIconAD->activeSelf());
  EXPECT_TRUE(!cells[1]->IsLock && cells[1]->IsLockAD);
  EXPECT_TRUE(cells[1]->LockIconAD->activeSelf()) << "the sign shows without a setter";
  EXPECT_FALSE(cells[1]->LockGO->activeSelf());
  EXPECT_TRUE(cells[2]->IsLock);
  EXPECT_TRUE(cells[2]->LockGO->activeSelf());
  EXPECT_EQ(weaponsWindow->currentIndex, 0);

  cells[2]->weaponButton->Press();
  EXPECT_EQ(weaponsWindow->currentIndex, 0) << "a locked cell changes nothing";
  // A cell behind an advertisement can be selected, unlike a locked one, but the window then
  // offers Unlock in place of Use.
  cells[1]->weaponButton->Press();
  EXPECT_EQ(weaponsWindow->currentIndex, 1);
  EXPECT_FALSE(weaponsWindow->useButton->gameObject()->activeSelf());
  EXPECT_TRUE(weaponsWindow->unlockButton->gameObject()->activeSelf());

  weaponsWindow->unlockButton->Press();
  WatchToTheEnd();
  EXPECT_FALSE(cells[1]->IsLockAD);
  EXPECT_FALSE(cells[1]->LockIconAD->activeSelf());
  // Counted rather than searched for, so that an index entered twice would fail too.
  EXPECT_EQ(std::count(gm->playerData.indexesUnlockedWeapons.begin(),
                       gm->playerData.indexesUnlockedWeapons.end(), 1),
            1);
  EXPECT_TRUE(weaponsWindow->useButton->gameObject()->activeSelf());
  // Use is the step that commits the choice: it closes the window, stores the index in the
  // profile, puts the weapon on the fighter and changes the shop's icon.
  weaponsWindow->useButton->Press();
  EXPECT_FALSE(Shown(weaponsWindow));
  EXPECT_EQ(gm->playerData.indexCurrentWeapon, 1);
  ASSERT_TRUE(player->currentWeapon);
  EXPECT_EQ(shop->iconWeapons->sprite, weapons.list[1].weaponIcon);
}

TEST_F(ShopTest, ClosingTheWeaponWindowFallsBackToTheEquippedWeapon) {
  MakeShop();
  tw.Frames(2);
  gm->playerData.indexLastCompletedWeapon = 2;
  // Weapons 0 and 2 are both usable, so another cell can be chosen freely while 2 is the one
  // equipped.
  gm->playerData.indexesUnlockedWeapons = {0, 2};
  gm->playerData.indexCurrentWeapon = 2;
  Open(0);
  ASSERT_TRUE(player->currentWeapon) << "the shop equips the profile's weapon";
  shop->buttonWeapons->Press();
  // Choosing a cell is only a preview: the large icon changes, but the profile keeps weapon 2
  // until Use is pressed.
  weaponsWindow->ui_cells[0]->weaponButton->Press();
  EXPECT_EQ(weaponsWindow->currentWeaponIcon->sprite, weapons.list[0].weaponIcon);
  weaponsWindow->closeButton->Press();
  EXPECT_EQ(weaponsWindow->currentIndex, 2);
  EXPECT_EQ(weaponsWindow->currentWeaponIcon->sprite, weapons.list[2].weaponIcon);
  EXPECT_EQ(gm->playerData.indexCurrentWeapon, 2);
  // The weapon is looked at again a frame later, so that one lost through the closing would be
  // noticed.
  tw.Frame();
  EXPECT_TRUE(player->currentWeapon);
}

TEST_F(ShopTest, TheChampionLeavesExactlyOnePlayerFighter) {
  MakeShop();
  Open(0);
  // Copied now, because player goes on pointing at the old fighter and after the change is used
  // only to compare addresses.
  const float hp = player->maxHp;
  ASSERT_TRUE(shop->buttonCharacter->interactable);
  shop->buttonCharacter->Press();
  ASSERT_TRUE(Shown(champion));
  champion->bonusButton->Press();
  WatchToTheEnd();
  tw.Frame();
  // Searches the whole scene from its roots instead of asking the director, so an old fighter left
  // behind would be counted.
  auto players = [&] {
    int n = 0;
    for (GameObject* root : tw.scene().GetRootGameObjects())
      for (auto* f : root->GetComponentsInChildren<game::Vorn_DollController>(true))
        if (f->IsPlayer()) ++n;
    return n;
  };
  game::Vorn_DollController* now = director->playerDollController.get();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, player);
  EXPECT_EQ(now->gameObject()->name(), "Champion");
  EXPECT_EQ(players(), 1);
  // The champion's health is the old fighter's maximum times the window's multiplier, so upgrades
  // already bought carry over.
  EXPECT_FLOAT_EQ(now->maxHp, hp * champion->hpMultiplier);
  // The new fighter has to take over the same health bar, or the bar on screen would go on
  // following the old one.
  EXPECT_EQ(now->hp_slider.get(), playerBar);
  EXPECT_TRUE(shop->flag_change_character);
  EXPECT_FALSE(shop->buttonCharacter->interactable) << "for the rest of the visit";
  EXPECT_FALSE(Shown(champion));
}

}  // namespace

namespace {

TEST_F(ShopTest, EachPurchaseAsksForThePurchaseSound) {
  auto device = std::make_unique<engine::NullAudioDevice>();
  // Kept before ownership passes to the audio system; the pointer is good for as long as that
  // system lives.
  engine::NullAudioDevice* null = device.get();
  engine::AudioOptions o;
  o.device = std::move(device);
  // Only the requests are counted, so no sound data has to be loaded.
  o.loadSounds = false;
  tw.world().AddSystem<engine::AudioSystem>(std::move(o))->Start();
  MakeShop();
  Open(6);
  // The 6 coins pay for exactly three upgrades, at 1, 2 and 3.
  for (int i = 0; i < 3; ++i) shop->buttonHP->Press();
  EXPECT_EQ(null->Count(game::sounds::kPurchase), 3);
  shop->buttonHP->Press();  // 4$ with no coins: the advertisement path, nothing bought yet
  // The fourth press only opens the way to an advertisement, so the count has to stay at three.
  EXPECT_EQ(null->Count(game::sounds::kPurchase), 3);
}

}  // namespace
