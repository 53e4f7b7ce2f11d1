// The result window after a level and the two offers around the outcome: the doubled reward
// and the resurrection.
#include <string>

#include "content/campaign/GlobalCanvas.h"
#include "content/ui/WindowKit.h"
#include "content/ui/Windows.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_BonusFinalRewardWindow.h"
#include "game/ui/UI_LevelsViewPanel.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace content {

namespace {

using engine::GameObject;
using engine::IconShape;
using engine::Sprites::Icon;
namespace k = kit;
using kit::kBottom;
using kit::kTop;

// Lays out three windows of the level's end: the result, the doubled reward and the resurrection.
// Each builder creates a root, adds the window's game component to it, fills a panel and stores in
// the component the buttons, labels and objects it will need. The result window holds the pieces
// of both outcomes at once and sorts them into a victory list and a defeat list. The bonus window
// is built as its child, the resurrection window directly under the given canvas. Each root is
// left inactive, so nothing shows until it is switched on.
game::UI_BonusFinalRewardWindow* BuildBonusWindow(GameObject* parent) {
  GameObject* root = k::WindowRoot("BonusFinalRewardWindow", parent, 0.45f);
  // Opaque: it opens over the result window, whose figures would show through.
  GameObject* panel =
      k::PanelIn(k::Frame(root), {820.0f, 900.0f}, 40.0f, glm::vec4(0.16f, 0.12f, 0.26f, 1.0f));
  k::Text(panel, "Title", kTop, {0.0f, -60.0f}, {760.0f, 120.0f}, "DOUBLE REWARD", 86.0f, k::kGold);
  k::Icon(panel, "Coin", kTop, {-150.0f, -240.0f}, {170.0f, 170.0f}, Icon(IconShape::Coin),
          k::kGold);
  auto* window = root->AddComponent<game::UI_BonusFinalRewardWindow>();
  window->reward =
      k::Text(panel, "Reward", kTop, {90.0f, -250.0f}, {320.0f, 150.0f}, "0", 130.0f, k::kWhite);
  k::Text(panel, "Times", kTop, {0.0f, -410.0f}, {700.0f, 90.0f}, "x2 for watching a video", 54.0f,
          k::kFaint);
  engine::Button* get = k::Button(panel, "GetBonusButton", kBottom, {0.0f, 190.0f},
                                  {640.0f, 170.0f}, k::kAdButton, "GET x2", 76.0f);
  k::AdSign(get->gameObject(), 110.0f);
  window->getBonusButton = get;
  engine::Button* no = k::Button(panel, "NoThanksButton", kBottom, {0.0f, 50.0f}, {420.0f, 100.0f},
                                 glm::vec4(0.0f), "No, thanks", 48.0f);
  window->noThanksButton = no;
  root->SetActive(false);
  return window;
}

}  // namespace

// Victory and defeat share one panel. Whatever belongs to one outcome goes into activateVictory or
// activateDefeat; what is in neither list, such as the coin, the level strip and the button
// itself, is there for both. A new element that suits only one outcome must be added to its list,
// or it will show in the other too.
game::UI_Vorn_FinalWindow* BuildFinalWindow(GameObject* canvas) {
  GameObject* root = k::WindowRoot("FinalWindow", canvas, 0.55f);
  auto* window = root->AddComponent<game::UI_Vorn_FinalWindow>();
  GameObject* panel = k::PanelIn(k::Frame(root), {900.0f, 1400.0f}, 40.0f);

  engine::Text* win = k::Text(panel, "VictoryTitle", kTop, {0.0f, -50.0f}, {820.0f, 150.0f},
                              "VICTORY", 130.0f, k::kGold);
  // Takes the same rectangle as the victory title, so the two would overlap if both lists were
  // active together.
  engine::Text* lose = k::Text(panel, "DefeatTitle", kTop, {0.0f, -50.0f}, {820.0f, 150.0f},
                               "DEFEAT", 130.0f, k::kRed);
  window->activateVictory.push_back(win->gameObject());
  window->activateDefeat.push_back(lose->gameObject());

  // The reward in big digits beside a coin.
  k::Icon(panel, "Coin", kTop, {-190.0f, -250.0f}, {150.0f, 150.0f}, Icon(IconShape::Coin),
          k::kGold);
  // Two labels in one place, one for each outcome, both starting at "0$". The component holds each
  // by its own pointer, and their objects also go into the lists.
  window->rewardLabelVictory = k::Text(panel, "RewardVictory", kTop, {60.0f, -240.0f},
                                       {380.0f, 170.0f}, "0$", 140.0f, k::kWhite);
  window->rewardLabelDefeat = k::Text(panel, "RewardDefeat", kTop, {60.0f, -240.0f},
                                      {380.0f, 170.0f}, "0$", 140.0f, k::kWhite);
  window->activateVictory.push_back(window->rewardLabelVictory->gameObject());
  window->activateDefeat.push_back(window->rewardLabelDefeat->gameObject());

  // The level strip.
  GameObject* strip = k::At("Levels", panel, kTop, {0.0f, -440.0f}, {820.0f, 140.0f});
  window->levelsViewPanel = BuildLevelStrip(strip);

  // The next weapon: its silhouette, its icon filling from the bottom, the percentage.
  GameObject* gift = k::At("Gift", panel, kTop, {0.0f, -620.0f}, {700.0f, 380.0f});
  // Known to the component in two ways, as giftGO and as a member of the victory list, so its
  // visibility may be set through either.
  window->giftGO = gift;
  // The weapon progress is a victory's: a defeat earns no experience.
  window->activateVictory.push_back(gift);
  k::Text(gift, "Caption", kTop, {0.0f, 0.0f}, {700.0f, 60.0f}, "NEXT WEAPON", 48.0f, k::kFaint);
  // The gift opening, behind the icon: a burst of gold and a word beside it.
  GameObject* open = k::At("OpenGift", gift, kTop, {0.0f, -40.0f}, {700.0f, 320.0f});
  k::Icon(open, "Burst", kTop, {-110.0f, 0.0f}, {340.0f, 340.0f}, Icon(IconShape::Star),
          glm::vec4(1.0f, 0.84f, 0.25f, 0.8f));
  k::Text(open, "Word", kTop, {170.0f, -110.0f}, {320.0f, 100.0f}, "NEW!", 90.0f, k::kGold);
  // Starts hidden and is handed over as the effect to switch on when the gift opens.
  open->SetActive(false);
  window->openGiftEffect = open;
  // Holds three layers in drawing order: the round back, the dark silhouette and the coloured
  // fill.
  GameObject* iconBox = k::At("Icon", gift, kTop, {-110.0f, -70.0f}, {260.0f, 260.0f});
  k::Icon(iconBox, "Back", {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 260.0f}, engine::Sprites::Circle(),
          glm::vec4(0.3f, 0.34f, 0.46f, 1.0f));
  // The silhouette and the fill below have the same rectangle and the same sprite, so the rising
  // fill covers the dark shape exactly. If one gets another weapon's icon, the other needs it as
  // well.
  window->rewardWeaponShasow =
      k::Icon(iconBox, "Shadow", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f},
              Icon(IconShape::Sword), glm::vec4(0.04f, 0.04f, 0.07f, 1.0f));
  engine::Image* fill = k::Icon(iconBox, "Fill", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f},
                                Icon(IconShape::Sword), k::kWhite);
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Vertical;
  fill->fillOrigin = engine::Image::Origin::Bottom;
  // Empty at first, in step with the "0%" of the label beside it.
  fill->SetFillAmount(0.0f);
  window->rewardWeaponFill = fill;
  window->rewardWeaponProgressLabel =
      k::Text(gift, "Percent", kTop, {170.0f, -150.0f}, {300.0f, 120.0f}, "0%", 100.0f, k::kWhite);

  // A defeat's word where a victory shows the weapon bar.
  engine::Text* again = k::Text(panel, "TryAgain", kTop, {0.0f, -700.0f}, {780.0f, 200.0f},
                                "So close!\nHit faster, land more.", 66.0f, k::kFaint);
  window->activateDefeat.push_back(again->gameObject());

  // Receives the caption that the button makes for itself, so that it can be blanked below.
  engine::Text* label = nullptr;
  window->continueButton = k::Button(panel, "ContinueButton", kBottom, {0.0f, 60.0f},
                                     {660.0f, 180.0f}, k::kMain, "CONTINUE", 84.0f, &label);
  // The button's own caption is emptied because two texts of the same size are laid over it,
  // CONTINUE for a victory and RESTART for a defeat. Left in place, it would show through under
  // RESTART.
  label->text = "";
  engine::Text* next = k::Text(window->continueButton->gameObject(), "Next", {0.5f, 0.5f},
                               {0.0f, 0.0f}, {600.0f, 160.0f}, "CONTINUE", 84.0f, k::kWhite);
  engine::Text* restart = k::Text(window->continueButton->gameObject(), "Again", {0.5f, 0.5f},
                                  {0.0f, 0.0f}, {600.0f, 160.0f}, "RESTART", 84.0f, k::kWhite);
  // Only the captions are in the lists. The button is one and the same for both outcomes, so
  // whoever handles the click has to know which one it was.
  window->activateVictory.push_back(next->gameObject());
  window->activateDefeat.push_back(restart->gameObject());

  // Built last and inside this root, so it lies over the finished panel. As a child it can be seen
  // only while the result window is active, and its own root must be switched on too.
  window->bonusFinalRewardWindow = BuildBonusWindow(root);
  root->SetActive(false);
  return window;
}

// Follows the layout of the bonus window but stands on its own under the canvas, so it can open
// without the result window.
game::UI_ResurrectionWindow* BuildResurrectionWindow(GameObject* canvas) {
  GameObject* root = k::WindowRoot("ResurrectionWindow", canvas, 0.45f);
  auto* window = root->AddComponent<game::UI_ResurrectionWindow>();
  GameObject* panel =
      k::PanelIn(k::Frame(root), {820.0f, 900.0f}, 40.0f, glm::vec4(0.2f, 0.09f, 0.12f, 0.98f));
  k::Text(panel, "Title", kTop, {0.0f, -60.0f}, {760.0f, 120.0f}, "SECOND CHANCE", 86.0f, k::kGold);
  k::Icon(panel, "Heart", kTop, {0.0f, -210.0f}, {220.0f, 220.0f}, Icon(IconShape::Heart), k::kRed);
  k::Text(panel, "Offer", kTop, {0.0f, -450.0f}, {740.0f, 90.0f},
          "Back into the fight, full health", 50.0f, k::kFaint);
  // The offsets count from the bottom edge: the refusal takes 50 to 150 and this button begins at
  // 190, which leaves 40 between them.
  engine::Button* yes = k::Button(panel, "ResurrectionButton", kBottom, {0.0f, 190.0f},
                                  {640.0f, 170.0f}, k::kAdButton, "REVIVE", 80.0f);
  k::AdSign(yes->gameObject(), 110.0f);
  window->resurrectionButton = yes;
  // The background is fully transparent, so the refusal reads as plain text while the button keeps
  // its whole 420 x 100 area.
  window->noThanksButton = k::Button(panel, "NoThanksButton", kBottom, {0.0f, 50.0f},
                                     {420.0f, 100.0f}, glm::vec4(0.0f), "No, thanks", 48.0f);
  root->SetActive(false);
  return window;
}

}  // namespace content
