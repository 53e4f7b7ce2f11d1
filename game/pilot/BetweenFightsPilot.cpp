/*
 * Plays the screens around the fights by pressing one button at a time. Once the thinking time is
 * over, Update asks the handlers in a fixed order: advertisement, offers, shop, result. A
 * handler's true ends the turn and starts a new pause; it can mean waiting as well as pressing,
 * which keeps the pilot off the windows later in the order. Random choices on offers and
 * advertisements are remembered against the window they were made for, and the baselines taken in
 * Start turn saved totals into gains of this run.
 */
#include "game/pilot/BetweenFightsPilot.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/services/AdsManager.h"
#include "game/ui/UI_BonusFinalRewardWindow.h"
#include "game/ui/UI_ChangeCharacterPlayer.h"
#include "game/ui/UI_HouseAd.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_SelectWeapon.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_Vorn_FinalWindow.h"
#include "game/ui/UI_WeaponCell.h"
#include "game/ui/UI_YesNoMessageBox.h"

namespace game {

namespace {

bool Shown(const engine::Component* c) {
  return c && c->gameObject()->activeInHierarchy();
}

bool AdReady() {
  const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  return loader && loader->adsManager && loader->adsManager->IsLoadReward();
}

}  // namespace

// The upgrades and weapons already owned are the baseline for the report; without a GameManager
// both stay 0.
void BetweenFightsPilot::Start() {
  if (const GameManager* gm = GameManager::Instance()) {
    startUpgrades_ = gm->playerData.indexUpHP + gm->playerData.indexUpDamage;
    startWeapon_ = gm->playerData.indexLastCompletedWeapon;
  }
  PublishReport();
}

bool BetweenFightsPilot::Usable(const engine::Button* button) const {
  return button && button->gameObject()->activeInHierarchy() && button->interactable;
}

// Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300, 260)
// give (200, 230). The button is dereferenced unchecked, so callers test it with Usable first.
void BetweenFightsPilot::Press(engine::Button* button) {
  const auto corners = engine::RectOf(button)->GetWorldCorners();
  at_ = 0.5f * (glm::vec2(corners[0]) + glm::vec2(corners[2]));
  engine::Input::InjectPointerDown(at_);
  down_ = true;
  ++presses;
  engine::Log::Info("pilot: presses " + button->gameObject()->name() + " at frame " +
                    std::to_string(engine::Time::frameCount()));
}

void BetweenFightsPilot::Think() {
  thinkLeft_ = engine::Random::Range(minThink, maxThink);
}

void BetweenFightsPilot::Update() {
  // The release takes a frame of its own, before any new decision and without running down the
  // thinking time.
  if (down_) {
    engine::Input::InjectPointerUp(at_);
    down_ = false;
    PublishReport();
    return;
  }
  thinkLeft_ -= engine::Time::unscaledDeltaTime();
  if (thinkLeft_ > 0.0f) return;
  if (PlayHouseAd() || PlayOffers() || PlayShop() || PlayResult()) Think();
}

bool BetweenFightsPilot::PlayHouseAd() {
  UI_HouseAd* ad = UI_HouseAd::Instance();
  engine::sdk::LocalAdNetwork* net = engine::sdk::LocalAds();
  if (!ad || !net) return false;
  const engine::sdk::HouseAdView view = net->view();
  if (!view.showing) return false;
  // While the card cannot be closed the decision is wiped, so a later card in the same window
  // object gets its own. Once it can be closed the draw happens once, and only for a rewarded
  // card.
  if (adDecidedFor_ != ad || !view.closable) {
    // A new card: decide now whether to sit through a rewarded one.
    if (!view.closable) {
      adDecidedFor_ = nullptr;
      return true;
    }
    adDecidedFor_ = ad;
    skipAd_ = view.kind == engine::sdk::AdKind::Rewarded &&
              engine::Random::Range(0.0f, 1.0f) < skipRewardChance;
  }
  const bool waitForReward =
      view.kind == engine::sdk::AdKind::Rewarded && !view.rewarded && !skipAd_;
  if (waitForReward || !Usable(ad->closeButton.get())) return true;
  Press(ad->closeButton.get());
  adDecidedFor_ = nullptr;
  return true;
}

bool BetweenFightsPilot::PlayOffers() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!director) return false;
  // One draw per window. Drawing again on each turn while the refusal button is not up yet would
  // favour accepting: at 0.55, three draws leave only about 9% refusals (0.45 cubed).
  auto decide = [&](const void* window) {
    if (decidedFor_ != window) {
      decidedFor_ = window;
      decision_ = engine::Random::Range(0.0f, 1.0f) < acceptChance;
    }
    return decision_;
  };
  // When the choice is to accept but that button cannot be pressed, the offer is refused instead.
  // Clearing decidedFor_ after a press lets the same window, shown again, get a new decision.
  auto offer = [&](const void* window, engine::Button* accept, engine::Button* refuse) {
    if (decide(window) && Usable(accept)) {
      Press(accept);
      ++offersAccepted;
      decidedFor_ = nullptr;
      return true;
    }
    if (Usable(refuse)) {
      Press(refuse);
      ++offersRefused;
      decidedFor_ = nullptr;
      return true;
    }
    return true;  // the refusal is not up yet: wait
  };
  if (UI_ResurrectionWindow* r = director->resurrectionWindow.get(); Shown(r))
    return offer(r, r->resurrectionButton.get(), r->noThanksButton.get());
  if (UI_Vorn_FinalWindow* f = director->finalWindow.get(); Shown(f)) {
    // A final window without its bonus window is no offer; it falls through so that PlayResult can
    // deal with it.
    if (UI_BonusFinalRewardWindow* b = f->bonusFinalRewardWindow.get(); Shown(b))
      return offer(b, b->getBonusButton.get(), b->noThanksButton.get());
  }
  UI_StartBonusesCanvas* shop = director->startBonusesCanvas.get();
  if (!Shown(shop)) return false;
  if (UI_YesNoMessageBox* box = shop->messageBox.get(); Shown(box))
    return offer(box, box->yesButton.get(), box->noButton.get());
  if (UI_ChangeCharacterPlayer* c = shop->charactersWindow.get(); Shown(c))
    return offer(c, c->bonusButton.get(), c->noThabksButton.get());
  return false;
}

// buysThisVisit_ does double duty: from 0 up it counts upgrades, while a negative value marks a
// trip to the weapon window, after which it is set to the maximum and buying stops.
bool BetweenFightsPilot::PlayShop() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  GameManager* gm = GameManager::Instance();
  UI_StartBonusesCanvas* shop = director ? director->startBonusesCanvas.get() : nullptr;
  if (!gm || !Shown(shop)) return false;
  if (visit_ != shop) {
    // A new shop: a look at it first, as a player reads the prices.
    visit_ = shop;
    buysThisVisit_ = 0;
    thinkLeft_ = engine::Random::Range(1.5f, 2.5f);
    // False lets the longer look stand; true would make Update draw a usual pause over it.
    return false;
  }
  const PlayerData& p = gm->playerData;
  if (UI_SelectWeapon* weapons = shop->weaponsWindow.get(); Shown(weapons)) {
    // The best weapon earned: unlocked by an advertisement when it needs one and one is ready,
    // else the best one already unlocked.
    int want = p.indexLastCompletedWeapon;
    // With weapon 4 earned, weapons up to 2 unlocked and no advertisement ready, want goes from 4
    // down to 2. Index 0 is the floor, whether or not it is unlocked.
    if (!gm->IsUnlockedWeapon(want) && !AdReady()) {
      while (want > 0 && !gm->IsUnlockedWeapon(want)) --want;
    }
    if (weapons->currentIndex != want) {
      for (const auto& cell : weapons->ui_cells) {
        if (cell && cell->Index() == want && Usable(cell->weaponButton.get())) {
          Press(cell->weaponButton.get());
          return true;
        }
      }
    }
    if (Usable(weapons->unlockButton.get())) {
      Press(weapons->unlockButton.get());
      ++offersAccepted;
      return true;
    }
    if (Usable(weapons->useButton.get())) {
      Press(weapons->useButton.get());
      return true;
    }
    if (Usable(weapons->closeButton.get())) Press(weapons->closeButton.get());
    return true;
  }
  // A weapon earned and not yet in hand: to the weapon window first.
  if (p.indexLastCompletedWeapon > p.indexCurrentWeapon && Usable(shop->buttonWeapons.get()) &&
      buysThisVisit_ >= 0) {
    buysThisVisit_ = -100;  // once a visit
    Press(shop->buttonWeapons.get());
    return true;
  }
  if (buysThisVisit_ < 0) buysThisVisit_ = maxBuysPerVisit;  // the weapon visit ends buying too
  // A player who has bought nothing yet takes the first upgrade they can afford; after that,
  // buying is a whim of the moment.
  engine::Button* options[2] = {shop->buttonHP.get(), shop->buttonDamage.get()};
  const bool affordable = Usable(options[0]) || Usable(options[1]);
  // Compared with the count taken in Start, so "before" means during this run, not in the whole
  // saved game.
  const bool boughtBefore = p.indexUpHP + p.indexUpDamage > startUpgrades_;
  if (affordable && buysThisVisit_ < maxBuysPerVisit &&
      (!boughtBefore || engine::Random::Range(0.0f, 1.0f) < buyChance)) {
    // A random start keeps health from always being tried first: with first at 1 the order is
    // damage, then health.
    const int first = engine::Random::Range(0, 2);
    for (int i = 0; i < 2; ++i) {
      engine::Button* b = options[(first + i) % 2];
      if (Usable(b)) {
        ++buysThisVisit_;
        Press(b);
        return true;
      }
    }
  }
  if (Usable(shop->buttonCharacter.get()) && engine::Random::Range(0.0f, 1.0f) < 0.25f) {
    Press(shop->buttonCharacter.get());
    return true;
  }
  if (Usable(shop->buttonStart.get())) {
    Press(shop->buttonStart.get());
    return true;
  }
  // Nothing could be pressed, yet true keeps PlayResult from acting while the shop is up.
  return true;
}

// False while the bar fills starts no new pause, so with the thinking time spent the button is
// pressed on the first frame it can be.
bool BetweenFightsPilot::PlayResult() {
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  UI_Vorn_FinalWindow* window = director ? director->finalWindow.get() : nullptr;
  if (!Shown(window) || window->fillRunning()) return false;
  if (!Usable(window->continueButton.get())) return false;
  Press(window->continueButton.get());
  return true;
}

void BetweenFightsPilot::PublishReport() const {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const PlayerData& p = gm->playerData;
  engine::RunReport::Set("coins", p.coins);
  engine::RunReport::Set("upgradesBought", p.indexUpHP + p.indexUpDamage - startUpgrades_);
  engine::RunReport::Set("weaponsEarned", p.indexLastCompletedWeapon - startWeapon_);
  std::string equipped = std::to_string(p.indexCurrentWeapon);
  // The name is used only for an index inside the list; otherwise the number itself is reported.
  if (const SO_WeaponsList* list = gm->WeaponList();
      list && p.indexCurrentWeapon >= 0 &&
      p.indexCurrentWeapon < static_cast<int>(list->list.size()))
    equipped = list->list[static_cast<size_t>(p.indexCurrentWeapon)].name;
  engine::RunReport::Set("equippedWeapon", equipped);
  engine::RunReport::Set("offersAccepted", offersAccepted);
  engine::RunReport::Set("offersRefused", offersRefused);
}

}  // namespace game
