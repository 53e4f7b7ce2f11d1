// How the shop's upgrade cards read: an upgrade that cannot be had must not look pressable.
#include <gtest/gtest.h>

#include "content/ui/Windows.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "support/TestWorld.h"

namespace {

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

  hp->interactable = false;
  damage->interactable = true;
  tw.Seconds(1.5);
  EXPECT_EQ(hpPlate->tint(), hp->disabledColor) << "the plate of the upgrade out of reach";
  EXPECT_EQ(damagePlate->tint(), damage->normalColor) << "the plate of the one in reach";

  hp->interactable = true;
  tw.Seconds(1.5);
  EXPECT_EQ(hpPlate->tint(), hp->normalColor) << "back once it can be had";
}

}  // namespace
