#include "content/campaign/GlobalCanvas.h"

#include <string>

#include "content/Builders.h"
#include "content/ui/WindowKit.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_LevelViewItem.h"
#include "game/ui/UI_LevelsViewPanel.h"

namespace content {

namespace {

using engine::GameObject;
using engine::IconShape;
using engine::Sprites::Icon;
using ui::Label;
using ui::Picture;

constexpr int kMarkers = 5;
constexpr float kMarker = 96.0f;
constexpr float kBossMarker = 116.0f;
constexpr float kMarkerStep = 108.0f;

const glm::vec4 kPanel{0.07f, 0.08f, 0.12f, 0.88f};
const glm::vec4 kTrack{0.3f, 0.32f, 0.38f, 1.0f};
const glm::vec4 kPlain{0.32f, 0.34f, 0.4f, 1.0f};
const glm::vec4 kDone{0.22f, 0.68f, 0.34f, 1.0f};
const glm::vec4 kFail{0.86f, 0.24f, 0.2f, 1.0f};
const glm::vec4 kBoss{0.45f, 0.1f, 0.14f, 1.0f};
const glm::vec4 kCurrent{1.0f, 0.78f, 0.18f, 1.0f};
const glm::vec4 kWhite{1.0f};
const glm::vec4 kInk{0.1f, 0.08f, 0.06f, 1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};

GameObject* Centred(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
  return ui::Rect(name, parent, {0.5f, 0.5f}, at, size);
}

GameObject* Stretched(const std::string& name, GameObject* parent) {
  GameObject* go = engine::NewUiObject(name, parent->transform());
  engine::RectOf(go)->Stretch();
  return go;
}

// A disc of one colour with the level's number on it.
GameObject* NumberedLook(const char* name, GameObject* marker, glm::vec4 color, int number,
                         glm::vec4 ink, float size) {
  GameObject* look = Centred(name, marker, {0, 0}, glm::vec2(size));
  Picture(look, engine::Sprites::Circle(), color);
  Label(Stretched("Number", look), std::to_string(number), size * 0.5f, ink, 0.0f);
  return look;
}

// A small badge at the marker's lower right: the won or lost mark.
GameObject* Mark(const char* name, GameObject* marker, glm::vec4 color, IconShape shape) {
  const float r = kMarker * 0.5f;
  GameObject* mark = Centred(name, marker, {r * 0.72f, -r * 0.72f}, glm::vec2(50.0f));
  // White with a coloured sign, so that it reads on a marker of its own colour.
  Picture(mark, engine::Sprites::Circle(), kInk);
  Picture(Centred("Disc", mark, {0, 0}, glm::vec2(42.0f)), engine::Sprites::Circle(), kWhite);
  Picture(Centred("Icon", mark, {0, 0}, glm::vec2(30.0f)), Icon(shape), color);
  return mark;
}

game::UI_LevelViewItem* Marker(GameObject* strip, int index) {
  const bool last = index == kMarkers - 1;
  const float x = (static_cast<float>(index) - (kMarkers - 1) * 0.5f) * kMarkerStep;
  GameObject* go = Centred("Level_" + std::to_string(index + 1), strip, {x, 0},
                           glm::vec2(last ? kBossMarker : kMarker));
  auto* item = go->AddComponent<game::UI_LevelViewItem>();
  const int n = index + 1;
  item->defaultView = NumberedLook("Default", go, kPlain, n, kWhite, kMarker);
  item->done = NumberedLook("Done", go, kDone, n, kWhite, kMarker);
  item->fail = NumberedLook("Fail", go, kFail, n, kWhite, kMarker);
  GameObject* boss = Centred("Boss", go, {0, 0}, glm::vec2(kBossMarker));
  Picture(boss, engine::Sprites::Circle(), kBoss);
  Picture(Centred("Skull", boss, {0, 4.0f}, glm::vec2(kBossMarker * 0.62f)), Icon(IconShape::Skull),
          glm::vec4(1.0f, 0.9f, 0.85f, 1.0f));
  item->boss = boss;
  item->current = NumberedLook("Current", go, kCurrent, n, kInk, kMarker);
  const float ring = (last ? kBossMarker : kMarker) + 26.0f;
  item->border = Centred("Border", go, {0, 0}, glm::vec2(ring));
  Picture(item->border.get(), engine::Sprites::Ring(0.16f), kWhite);
  item->doneMark = Mark("DoneMark", go, kDone, IconShape::Check);
  item->failMark = Mark("FailMark", go, kFail, IconShape::Cross);
  item->Init();
  return item;
}

}  // namespace

game::UI_LevelsViewPanel* BuildLevelStrip(GameObject* parent) {
  GameObject* strip = Centred("LevelsViewPanel", parent, {0, 0},
                              {kMarkerStep * (kMarkers - 1) + kBossMarker, kBossMarker + 30.0f});
  // The road between the markers.
  Picture(Centred("Track", strip, {0, 0}, {kMarkerStep * (kMarkers - 1), 14.0f}),
          engine::Sprites::Bar(), kTrack, engine::Image::Type::Sliced);
  auto* panel = strip->AddComponent<game::UI_LevelsViewPanel>();
  for (int i = 0; i < kMarkers; ++i) panel->ui_levels.push_back(Marker(strip, i));
  return panel;
}

game::UI_GlobalCanvas* BuildGlobalCanvas(GameObject* parent) {
  GameObject* root = engine::NewUiObject("UI_GlobalCanvas", parent ? parent->transform() : nullptr);
  auto* canvas = root->AddComponent<engine::Canvas>();
  // Over every level's HUD and windows.
  canvas->sortingOrder = 100;
  auto* global = root->AddComponent<game::UI_GlobalCanvas>();

  // The coins, top right: a coin and the count, right-aligned so that it grows leftwards.
  GameObject* money = ui::Rect("Money", root, {1.0f, 1.0f}, {-36.0f, -34.0f}, {440.0f, 96.0f});
  Picture(ui::Rect("Coin", money, {1.0f, 0.5f}, {0.0f, 0.0f}, glm::vec2(80.0f)),
          Icon(IconShape::Coin), kGold);
  GameObject* count = ui::Rect("Count", money, {1.0f, 0.5f}, {-96.0f, 0.0f}, {340.0f, 96.0f});
  global->moneyLabel = Label(count, "0$", 72.0f, kGold, 4.0f, engine::TextAnchor::MiddleRight);

  // The level panel: below the coins, where the fight's health bars would be; narrow enough
  // for the slimmest phone screens (about 960 canvas units wide at 20:9). It sits in the same
  // portrait frame as the shop below it, so that on a sideways or unusual screen it shrinks
  // and moves with the shop instead of covering the shop's title.
  GameObject* level =
      ui::Rect("LevelPanel", kit::Frame(root), {0.5f, 1.0f}, {0.0f, -160.0f}, {920.0f, 240.0f});
  Picture(level, engine::Sprites::RoundedPanel(36), kPanel, engine::Image::Type::Sliced);
  global->levelPanelGO = level;
  GameObject* here =
      ui::Rect("CurrentMission", level, {0.0f, 0.5f}, {18.0f, 0.0f}, glm::vec2(170.0f));
  global->currentMission = Picture(here, nullptr, kWhite);
  GameObject* next =
      ui::Rect("NextMission", level, {1.0f, 0.5f}, {-22.0f, 16.0f}, glm::vec2(116.0f));
  global->nextMission = Picture(next, nullptr, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f));
  Label(ui::Rect("NextLabel", level, {1.0f, 0.0f}, {-22.0f, 8.0f}, {116.0f, 40.0f}), "NEXT", 30.0f,
        glm::vec4(0.85f, 0.87f, 0.92f, 1.0f), 0.0f);
  GameObject* stripArea = ui::Rect("Strip", level, {0.5f, 0.5f}, {25.0f, 0.0f}, {590.0f, 200.0f});
  global->levelsPanel = BuildLevelStrip(stripArea);

  // The black cover, over everything, catching presses while a level loads.
  GameObject* black = Stretched("BlackCanvas", root);
  Picture(black, engine::Sprites::White(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f),
          engine::Image::Type::Simple, true);
  global->BlackCanvas = black;
  return global;
}

}  // namespace content
