// How the shop reads: an upgrade that cannot be had must not look pressable, and the level
// panel above the shop stays clear of it on every screen shape.
#include <string>

#include <gtest/gtest.h>

#include "content/campaign/GlobalCanvas.h"
#include "content/hud/FightHud.h"
#include "content/ui/Windows.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "support/OnScreen.h"
#include "support/TestWorld.h"

namespace {

using vorn_test::Describe;
using vorn_test::Named;
using vorn_test::OnScreen;
using vorn_test::Overlap;

// Builds the shop, the global canvas and the fight's HUD in a TestWorld, lets frames pass and then
// reads the resulting state: tints, screen rectangles, opacity and parents. No picture is
// compared. Nearly every check follows the same order: build, activate, change something, advance
// time, measure. PricePlate serves the first test; it searches only the direct children of a card
// and gives null when there is no PriceTag or it has no Image.
engine::Image* PricePlate(const engine::Button& card) {
  for (engine::Transform* child : card.gameObject()->transform()->children())
    if (child->gameObject()->name() == "PriceTag")
      return child->gameObject()->GetComponent<engine::Image>();
  return nullptr;
}

TEST(ShopLookTest, AnUpgradeThatCannotBeHadGreysItsPricePlate) {
  vorn_test::TestWorld tw;
  engine::GameObject* root = engine::NewUiObject("Canvas");
  root->AddComponent<engine::Canvas>();
  game::UI_StartBonusesCanvas* shop = content::BuildShop(root);
  ASSERT_NE(shop, nullptr);
  shop->gameObject()->SetActive(true);
  tw.Frames(2);
  engine::Button* hp = shop->buttonHP.get();
  engine::Button* damage = shop->buttonDamage.get();
  ASSERT_NE(hp, nullptr);
  ASSERT_NE(damage, nullptr);
  engine::Image* hpPlate = PricePlate(*hp);
  engine::Image* damagePlate = PricePlate(*damage);
  ASSERT_NE(hpPlate, nullptr);
  ASSERT_NE(damagePlate, nullptr);

  // The two cards are put in opposite states together, so a change that tinted every plate alike
  // would fail one of the two checks.
  hp->interactable = false;
  damage->interactable = true;
  // The tints are compared exactly, so time runs on first to let any change of colour finish.
  tw.Seconds(1.5);
  EXPECT_EQ(hpPlate->tint(), hp->disabledColor) << "the plate of the upgrade out of reach";
  EXPECT_EQ(damagePlate->tint(), damage->normalColor) << "the plate of the one in reach";

  // The way back is checked as well: a plate that greyed once and stayed grey would pass
  // everything above.
  hp->interactable = true;
  tw.Seconds(1.5);
  EXPECT_EQ(hpPlate->tint(), hp->normalColor) << "back once it can be had";
}

TEST(ShopLookTest, TheLevelPanelStaysClearOfTheShopOnEveryScreen) {
  vorn_test::TestWorld tw;
  // The shop on a canvas set up as the fight's HUD sets up its own.
  engine::GameObject* root = engine::NewUiObject("Canvas");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  canvas->referenceFollowsOrientation = true;
  game::UI_StartBonusesCanvas* shop = content::BuildShop(root);
  game::UI_GlobalCanvas* global = content::BuildGlobalCanvas(nullptr);
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(global, nullptr);
  shop->gameObject()->SetActive(true);
  global->BlackCanvas->SetActive(false);
  engine::GameObject* panel = global->levelPanelGO.get();
  engine::GameObject* shopPanel = Named(shop->gameObject(), "Panel");
  engine::GameObject* coins = Named(global->gameObject(), "Money");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(shopPanel, nullptr);
  ASSERT_NE(coins, nullptr);

  // Six upright shapes, from 768x1024 to the narrow 1080x2400, and two lying ones. The upright and
  // lying shapes matter separately because the shop's canvas has its reference follow the
  // orientation.
  const int sizes[][2] = {{540, 960}, {432, 960},  {720, 1280}, {540, 1170},
                          {960, 540}, {1280, 720}, {768, 1024}, {1080, 2400}};
  for (const auto& size : sizes) {
    const int w = size[0];
    const int h = size[1];
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::Screen::SetResolution(w, h);
    tw.Frame();
    // The order counts: the size is set, a frame passes and the canvases are brought up to date
    // before anything is measured. Rectangles read earlier could still belong to the previous
    // size.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect level = OnScreen(panel);
    const engine::Rect below = OnScreen(shopPanel);
    const engine::Rect money = OnScreen(coins);
    // Screen y grows upwards, so the panel's lower edge must be at or above the shop's upper edge.
    // Edges that just touch pass.
    EXPECT_GE(level.yMin(), below.yMax())
        << "level panel " << Describe(level) << " over the shop " << Describe(below);
    EXPECT_FALSE(Overlap(level, money))
        << "level panel " << Describe(level) << " over the coins " << Describe(money);
    EXPECT_GE(level.xMin(), 0.0f) << Describe(level);
    // Left, right and top are held to the screen. The lower side is already held by the comparison
    // with the shop.
    EXPECT_LE(level.xMax(), static_cast<float>(w)) << Describe(level);
    EXPECT_LE(level.yMax(), static_cast<float>(h)) << Describe(level);
  }
  // The resolution is set through a static call and not on this test's world, so the last size of
  // the loop is not left standing for whatever runs next.
  engine::Screen::SetResolution(540, 960);
}

// A window that opens over another window hides it: a panel that lets light through shows the
// texts behind it as ghosts over its own.
TEST(ShopLookTest, AWindowOverAnotherWindowHidesIt) {
  vorn_test::TestWorld tw;
  engine::GameObject* root = engine::NewUiObject("Canvas");
  root->AddComponent<engine::Canvas>();
  game::UI_StartBonusesCanvas* shop = content::BuildShop(root);
  // The reward window is built under the same root as the shop, so one search from root finds all
  // four windows.
  content::BuildFinalWindow(root);
  ASSERT_NE(shop, nullptr);
  for (const char* window :
       {"SelectWeapon", "ChangeCharacter", "YesNoMessageBox", "BonusFinalRewardWindow"}) {
    SCOPED_TRACE(window);
    engine::GameObject* go = Named(root, window);
    ASSERT_NE(go, nullptr);
    engine::GameObject* panel = Named(go, "Panel");
    ASSERT_NE(panel, nullptr);
    const engine::Image* image = panel->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // The opacity is the product of the image's own alpha and its tint. An opaque colour with a
    // tint alpha of 0.9 gives 0.9 and fails, so both have to be fully opaque.
    EXPECT_EQ(image->color.a * image->tint().a, 1.0f);
  }
}

// The pointer the shop shows after a first new weapon or a lost level lands on its button.
TEST(ShopLookTest, TheTutorialPointerLandsOnTheShopButtonItNames) {
  vorn_test::TestWorld tw;
  const content::FightHud hud = content::BuildFightHud();
  ASSERT_NE(hud.helper, nullptr);
  ASSERT_NE(hud.shop, nullptr);
  hud.shop->gameObject()->SetActive(true);
  // Each case pairs a method of the helper with the button it should point at. To cover another
  // pointer, add a row to the table below.
  struct Case {
    const char* what;
    void (game::UI_Vorn_Helper::*point)();
    engine::Button* button;
  };
  const Case cases[] = {
      {"weapons", &game::UI_Vorn_Helper::PointingWeapons, hud.shop->buttonWeapons.get()},
      {"damage", &game::UI_Vorn_Helper::PointingDamage, hud.shop->buttonDamage.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.button, nullptr);
    // The pointer is hidden before each case, so finding it active afterwards is the work of this
    // call and not left over from the case before.
    hud.helper->gameObject()->SetActive(false);
    (hud.helper->*c.point)();
    tw.Frame();
    EXPECT_TRUE(hud.helper->gameObject()->activeInHierarchy());
    // Landing is judged by parentage: the pointer must hang directly under the button's transform.
    // Its exact position on the button is not measured.
    EXPECT_EQ(hud.helper->transform()->parent(), c.button->transform());
  }
}

}  // namespace
