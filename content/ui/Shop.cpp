// The shop before a fight and the windows it opens: the weapon window with its cells, the
// stronger-character offer and the confirmation box.
#include <string>

#include "content/Builders.h"
#include "content/control/Handles.h"
#include "content/fighters/FighterBuilder.h"
#include "content/ui/WindowKit.h"
#include "content/ui/Windows.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "game/combat/Vorn_DollController.h"
#include "game/ui/UI_ChangeCharacterPlayer.h"
#include "game/ui/UI_SelectWeapon.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_WeaponCell.h"
#include "game/ui/UI_YesNoMessageBox.h"

namespace content {

namespace {

using engine::GameObject;
using engine::IconShape;
using engine::Sprites::Icon;
namespace k = kit;
using kit::kBottom;
using kit::kCentre;
using kit::kTop;

const glm::vec4 kCard{0.17f, 0.2f, 0.31f, 1.0f};
const glm::vec4 kCell{0.2f, 0.23f, 0.34f, 1.0f};

// One weapon cell: the icon on a rounded tile, the lock over it, the advertisement sign in the
// corner (shown by default, as the cell's locked-for-advertisement look relies on).
const engine::Prefab* WeaponCellTemplate() {
  // The static runs the registration on the first call and keeps its result, so building the
  // window again reuses the same prefab instead of registering the name twice.
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("UI_WeaponCell", [](engine::Transform* parent) {
        GameObject* go = engine::NewUiObject("WeaponCell", parent);
        engine::RectOf(go)->SetSizeDelta({220.0f, 220.0f});
        // Of the cell's pictures only this tile passes true, the same argument with which the
        // window dimmer takes presses. The icon, sign and lock drawn over it leave that argument
        // at its default.
        engine::Image* back = ui::Picture(go, engine::Sprites::RoundedPanel(28), kCell,
                                          engine::Image::Type::Sliced, true);
        auto* button = go->AddComponent<engine::Button>();
        button->targetGraphic = back;
        auto* cell = go->AddComponent<game::UI_WeaponCell>();
        cell->weaponButton = button;
        cell->WeaponIcon = k::Icon(go, "Icon", kCentre, {0.0f, 0.0f}, {170.0f, 170.0f},
                                   Icon(IconShape::Fist), k::kWhite);
        // The sign first: a locked cell's lock dims it.
        GameObject* ad = k::At("AdSign", go, {1.0f, 1.0f}, {-8.0f, -8.0f}, {80.0f, 80.0f});
        // Anchor and pivot are both the top right corner, so the offset runs from corner to
        // corner: the sign ends 8 units inside the tile on both axes, and a larger sign grows
        // inward.
        engine::RectOf(ad)->SetPivot({1.0f, 1.0f});
        ui::Picture(ad, Icon(IconShape::AdSign), k::kAdButton);
        cell->LockIconAD = ad;
        // The lock is as large as the tile and is added last, so it covers the icon and the sign.
        // Its 0.72 alpha lets both still show faintly.
        GameObject* lock = k::At("Lock", go, kCentre, {0.0f, 0.0f}, {220.0f, 220.0f});
        ui::Picture(lock, engine::Sprites::RoundedPanel(28), glm::vec4(0.03f, 0.03f, 0.06f, 0.72f),
                    engine::Image::Type::Sliced);
        k::Icon(lock, "LockIcon", kCentre, {0.0f, 0.0f}, {110.0f, 110.0f}, Icon(IconShape::Lock),
                k::kFaint);
        lock->SetActive(false);
        cell->LockGO = lock;
        return go;
      });
  return prefab;
}

// The stronger character: the player's build in gold, bigger and heavier-handed, with its own
// handles.
const engine::Prefab* ChampionTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("Fighter_Player_Champion", [](engine::Transform* parent) {
        FighterDesign design;
        design.name = "PlayerChampion";
        design.look = {.shirt = {0.95f, 0.72f, 0.15f, 1.0f},
                       .trousers = {0.12f, 0.12f, 0.2f, 1.0f},
                       .gloves = {0.2f, 0.35f, 0.95f, 1.0f},
                       .height = 1.05f,
                       .bulk = 1.15f};
        // The character window's offer text is a literal and is not computed from these numbers,
        // so a change here has to be matched there by hand.
        design.stats = {.maxHp = 100.0f, .Damage = 5.0f, .MinHitVelocity = 6.0f};
        design.drive = {.leadHandForce = 12000.0f,
                        .rearHandForce = 6000.0f,
                        .footForce = 22000.0f,
                        .headForce = 450.0f,
                        .handDrag = 5.0f,
                        .footDrag = 2.0f,
                        .headDrag = 6.0f,
                        .limbDrag = 1.0f};
        GameObject* root = BuildFighter(parent, design);
        root->transform()->SetLocalRotation(engine::QuatFromEuler(glm::vec3(0.0f, 90.0f, 0.0f)));
        // The controller is looked up on the root itself, so BuildFighter must have put it there
        // before this line runs.
        AddLimbHandles(nullptr, root->GetComponent<game::Vorn_DollController>());
        return root;
      });
  return prefab;
}

// Builds the window's objects, hands the parts that change at run time to the component, and
// returns it with its root inactive. No cells are made here: the component gets the container and
// the cell prefab to fill it with.
game::UI_SelectWeapon* BuildWeaponWindow(GameObject* parent) {
  GameObject* root = k::WindowRoot("SelectWeapon", parent, 0.7f);
  auto* window = root->AddComponent<game::UI_SelectWeapon>();
  // Opaque: the shop's texts would show through as ghosts.
  GameObject* panel = k::PanelIn(k::Frame(root), {960.0f, 1500.0f}, 20.0f, k::kSolidPanel);
  k::Text(panel, "Title", kTop, {0.0f, -40.0f}, {880.0f, 120.0f}, "WEAPONS", 100.0f, k::kGold);
  GameObject* picture = k::At("Picture", panel, kTop, {0.0f, -190.0f}, {420.0f, 420.0f});
  ui::Picture(picture, engine::Sprites::Circle(), glm::vec4(0.07f, 0.08f, 0.13f, 1.0f));
  // The fist is only the starting picture. The component keeps the image so that another weapon's
  // sprite can replace it.
  window->currentWeaponIcon = k::Icon(picture, "Icon", kCentre, {0.0f, 0.0f}, {320.0f, 320.0f},
                                      Icon(IconShape::Fist), k::kWhite);
  // Three columns take 3 x 220 + 2 x 24 = 708 of the 880 units of width, and two rows take 2 x 220
  // + 24 = 464 of the 480 of height. A seventh cell would start a third row and run out of this
  // rectangle.
  GameObject* cells = k::At("Cells", panel, kTop, {0.0f, -660.0f}, {880.0f, 480.0f});
  auto* grid = cells->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {220.0f, 220.0f};
  grid->spacing = {24.0f, 24.0f};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  window->cellsContainer = cells;
  window->cellPrefab = WeaponCellTemplate();
  window->useButton = k::Button(panel, "UseButton", kBottom, {0.0f, 200.0f}, {620.0f, 160.0f},
                                k::kMain, "EQUIP", 76.0f);
  // UNLOCK has exactly the rectangle of EQUIP and is added after it, so with both active it covers
  // EQUIP. Both are left active here; which one shows is up to the code that holds the two fields.
  engine::Button* unlock = k::Button(panel, "UnlockButton", kBottom, {0.0f, 200.0f},
                                     {620.0f, 160.0f}, k::kAdButton, "UNLOCK", 76.0f);
  k::AdSign(unlock->gameObject(), 110.0f);
  window->unlockButton = unlock;
  window->closeButton = k::Button(panel, "CloseButton", kBottom, {0.0f, 50.0f}, {420.0f, 110.0f},
                                  k::kSecondary, "Close", 56.0f);
  root->SetActive(false);
  return window;
}

// Follows the same pattern as BuildWeaponWindow: root, component, framed panel, then the fields,
// with the root made inactive at the end.
game::UI_ChangeCharacterPlayer* BuildCharacterWindow(GameObject* parent) {
  GameObject* root = k::WindowRoot("ChangeCharacter", parent, 0.6f);
  auto* window = root->AddComponent<game::UI_ChangeCharacterPlayer>();
  GameObject* panel =
      k::PanelIn(k::Frame(root), {820.0f, 960.0f}, 40.0f, glm::vec4(0.14f, 0.12f, 0.24f, 1.0f));
  k::Text(panel, "Title", kTop, {0.0f, -60.0f}, {760.0f, 120.0f}, "CHAMPION", 96.0f, k::kGold);
  k::Icon(panel, "Person", kTop, {0.0f, -200.0f}, {240.0f, 240.0f}, Icon(IconShape::Person),
          glm::vec4(0.95f, 0.72f, 0.15f, 1.0f));
  // Fixed text, not derived from the stats in ChampionTemplate.
  k::Text(panel, "Offer", kTop, {0.0f, -460.0f}, {740.0f, 90.0f}, "x1.5 health  -  x1.5 damage",
          54.0f, k::kWhite);
  engine::Button* yes = k::Button(panel, "BonusButton", kBottom, {0.0f, 200.0f}, {640.0f, 170.0f},
                                  k::kAdButton, "PLAY AS HIM", 72.0f);
  k::AdSign(yes->gameObject(), 110.0f);
  window->bonusButton = yes;
  // The zero colour makes the button's plate fully transparent, so only the words are seen, while
  // the whole 420 by 110 rectangle still takes the press.
  window->noThabksButton = k::Button(panel, "NoThanksButton", kBottom, {0.0f, 50.0f},
                                     {420.0f, 110.0f}, glm::vec4(0.0f), "No, thanks", 50.0f);
  // This stores the prefab, not a fighter: opening or building the window puts no champion into
  // the scene by itself.
  window->newCharacter = ChampionTemplate();
  root->SetActive(false);
  return window;
}

// Builds the box with one fixed question and exposes just its two buttons, so what a YES leads to
// is decided by whoever uses the box.
game::UI_YesNoMessageBox* BuildMessageBox(GameObject* parent) {
  GameObject* root = k::WindowRoot("YesNoMessageBox", parent, 0.6f);
  auto* box = root->AddComponent<game::UI_YesNoMessageBox>();
  // Opaque: it sits right over the shop's title, which otherwise shows through as a ghost.
  GameObject* panel = k::PanelIn(k::Frame(root), {780.0f, 520.0f}, 40.0f, k::kSolidPanel);
  k::Icon(panel, "Sign", kTop, {0.0f, -40.0f}, {120.0f, 120.0f}, Icon(IconShape::AdSign),
          k::kAdButton);
  k::Text(panel, "Question", kTop, {0.0f, -170.0f}, {700.0f, 110.0f},
          "Watch a video for this upgrade?", 64.0f, k::kWhite);
  engine::Button* yes = k::Button(panel, "YesButton", {0.0f, 0.0f}, {60.0f, 60.0f},
                                  {300.0f, 160.0f}, k::kAdButton, "YES", 72.0f);
  k::AdSign(yes->gameObject(), 90.0f);
  box->yesButton = yes;
  box->noButton = k::Button(panel, "NoButton", {1.0f, 0.0f}, {-60.0f, 60.0f}, {300.0f, 160.0f},
                            k::kSecondary, "NO", 72.0f);
  // The field is a handle, hence the get(). With the pivots in the bottom corners the offsets
  // count from the panel's edges: on the 780 wide panel YES spans 60 to 360 and NO spans 420 to
  // 720, which leaves 60 units between them.
  engine::RectOf(box->noButton.get())->SetPivot({1.0f, 0.0f});
  engine::RectOf(yes)->SetPivot({0.0f, 0.0f});
  root->SetActive(false);
  return box;
}

// Plain pointers to the parts of one card that change later. The struct owns nothing; it only
// carries them from Upgrade to BuildShop, which copies them into the shop's fields.
struct UpgradeCard {
  engine::Button* button;
  engine::Text* level;
  engine::Text* price;
  engine::Image* adSign;
};

// Builds one upgrade card, with x measured from the middle of the panel to the middle of the card.
// At -230 and 230 the 400 wide cards span -430 to -30 and 30 to 430, so they stay 60 units apart.
UpgradeCard Upgrade(GameObject* panel, const char* name, float x, IconShape icon, glm::vec4 tint,
                    const char* caption) {
  UpgradeCard card{};
  GameObject* go = k::At(name, panel, kTop, {x, -200.0f}, {400.0f, 560.0f});
  ui::Picture(go, engine::Sprites::RoundedPanel(32), kCard, engine::Image::Type::Sliced, true);
  // The button sits on the card, not on the price plate, and gets its target graphic only further
  // down, once the plate exists.
  card.button = go->AddComponent<engine::Button>();
  k::Text(go, "Caption", kTop, {0.0f, -20.0f}, {360.0f, 80.0f}, caption, 56.0f, k::kFaint);
  k::Icon(go, "Icon", kTop, {0.0f, -110.0f}, {200.0f, 200.0f}, Icon(icon), tint);
  // The level and price texts are starting values; the pointers are returned so that the shop can
  // write the real ones.
  card.level =
      k::Text(go, "Level", kTop, {0.0f, -320.0f}, {360.0f, 80.0f}, "Lvl. 0", 60.0f, k::kWhite);
  GameObject* priceTag = k::At("PriceTag", go, kBottom, {0.0f, 24.0f}, {340.0f, 110.0f});
  // The price plate is what looks pressable, so it is what greys out when the upgrade cannot
  // be had (the whole card still takes the press).
  card.button->targetGraphic = ui::Picture(priceTag, engine::Sprites::RoundedPanel(28), k::kMain,
                                           engine::Image::Type::Sliced);
  card.price =
      k::Text(priceTag, "Price", kCentre, {0.0f, 0.0f}, {320.0f, 110.0f}, "1$", 72.0f, k::kWhite);
  // The sign is centred on the same spot as the price, so it starts hidden. Code that shows it has
  // to clear or hide the price text, or the two overlap.
  card.adSign = k::Icon(priceTag, "AdSign", kCentre, {0.0f, 0.0f}, {96.0f, 96.0f},
                        Icon(IconShape::AdSign), k::kWhite);
  card.adSign->gameObject()->SetActive(false);
  return card;
}

}  // namespace

// Builds the main panel first and the three windows after it, all under one root. The root is made
// inactive at the end, so the caller gets a fully wired but hidden shop.
game::UI_StartBonusesCanvas* BuildShop(GameObject* canvas) {
  // The root is made directly rather than by WindowRoot, so there is no dimmer and the fight
  // behind keeps its brightness.
  GameObject* root = engine::NewUiObject("StartBonusesCanvas", canvas->transform());
  engine::RectOf(root)->Stretch();
  auto* shop = root->AddComponent<game::UI_StartBonusesCanvas>();
  // The fight stays in view above the shop: the shop keeps to the lower part of the screen.
  GameObject* frame = k::Frame(root);
  // PanelIn would centre the panel in the frame, so this one is placed by hand from the frame's
  // bottom edge.
  GameObject* panel = ui::Rect("Panel", frame, kBottom, {0.0f, 20.0f}, {1000.0f, 1160.0f});
  ui::Picture(panel, engine::Sprites::RoundedPanel(40), k::kPanel, engine::Image::Type::Sliced,
              true);
  k::Text(panel, "Title", kTop, {0.0f, -40.0f}, {900.0f, 120.0f}, "GET STRONGER", 96.0f, k::kGold);

  // Each card's four pointers go to the fields of the same upgrade. Crossing them would compile,
  // as the types are equal, but would show one upgrade's level or price on the other card.
  const UpgradeCard hp = Upgrade(panel, "HP", -230.0f, IconShape::Heart, k::kRed, "HEALTH");
  shop->buttonHP = hp.button;
  shop->labelHP = hp.level;
  shop->labelPriceHP = hp.price;
  shop->iconAdHP = hp.adSign;
  const UpgradeCard dmg = Upgrade(panel, "Damage", 230.0f, IconShape::Fist,
                                  glm::vec4(1.0f, 0.6f, 0.2f, 1.0f), "DAMAGE");
  shop->buttonDamage = dmg.button;
  shop->labelDamage = dmg.level;
  shop->labelPriceDamage = dmg.price;
  shop->iconAdDamage = dmg.adSign;

  // The equipped weapon and the character offer, side by side above the start.
  engine::Button* weapons = k::Button(panel, "WeaponsButton", kBottom, {-230.0f, 230.0f},
                                      {400.0f, 150.0f}, k::kSecondary, "", 56.0f);
  // The button's own label is empty, since it would be centred over the icon. The icon takes 20 to
  // 140 units from the left edge, and the separate caption, 240 wide and shifted by 60, starts
  // right at 140.
  shop->iconWeapons = k::Icon(weapons->gameObject(), "Icon", {0.0f, 0.5f}, {20.0f, 0.0f},
                              {120.0f, 120.0f}, Icon(IconShape::Fist), k::kWhite);
  engine::RectOf(shop->iconWeapons.get())->SetPivot({0.0f, 0.5f});
  k::Text(weapons->gameObject(), "Caption", {0.5f, 0.5f}, {60.0f, 0.0f}, {240.0f, 100.0f}, "WEAPON",
          54.0f, k::kWhite);
  shop->buttonWeapons = weapons;
  engine::Button* character = k::Button(panel, "CharacterButton", kBottom, {230.0f, 230.0f},
                                        {400.0f, 150.0f}, k::kAdButton, "", 56.0f);
  // AdSign makes room by moving the child named "Label", which is empty here. The visible
  // "Caption" is not touched and is shifted by hand: the sign ends at 18 + 96 = 114 and the
  // caption starts at 120.
  k::AdSign(character->gameObject(), 96.0f);
  k::Text(character->gameObject(), "Caption", {0.5f, 0.5f}, {50.0f, 0.0f}, {260.0f, 100.0f},
          "CHAMPION", 54.0f, k::kWhite);
  shop->buttonCharacter = character;

  shop->buttonStart = k::Button(panel, "StartButton", kBottom, {0.0f, 40.0f}, {720.0f, 170.0f},
                                k::kMain, "FIGHT!", 90.0f);

  // The windows are children of the shop's root, so they can be seen only while the shop itself is
  // active. They come after the panel to be drawn over it, with the message box last and so on
  // top.
  shop->weaponsWindow = BuildWeaponWindow(root);
  shop->charactersWindow = BuildCharacterWindow(root);
  shop->messageBox = BuildMessageBox(root);
  root->SetActive(false);
  return shop;
}

}  // namespace content
