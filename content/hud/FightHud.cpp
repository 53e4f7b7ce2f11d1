#include "content/hud/FightHud.h"

#include "content/Builders.h"
#include "content/hud/Countdown.h"
#include "content/hud/Feedback.h"
#include "content/hud/PauseWindow.h"
#include "content/hud/Strip.h"
#include "content/match/TutorialPointer.h"
#include "content/ui/Windows.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/control/UI_Vorn_Joystick.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/ui/UI_PauseWindow.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace content {

namespace {

using engine::GameObject;

constexpr float kBarHeight = 56.0f;
// The bottom of the screen is the banner's.
constexpr float kBannerShare = 0.08f;

engine::RectTransform* Rect(GameObject* go) {
  return engine::RectOf(go);
}

GameObject* Panel(const char* name, GameObject* parent) {
  GameObject* go = engine::NewUiObject(name, parent->transform());
  Rect(go)->Stretch();
  return go;
}

// A line of text over the whole of its parent.
engine::Text* Label(GameObject* parent, const std::string& text, float size, glm::vec4 color) {
  GameObject* go = engine::NewUiObject("Label", parent->transform());
  Rect(go)->Stretch();
  return ui::Label(go, text, size, color, 3.0f);
}

// A health bar: a dark rounded track, a coloured fill that the slider stretches, and the
// health as a number over it.
game::SliderHandler* HealthBar(GameObject* parent, const char* name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec4 fillColor,
                               engine::Slider::Direction direction) {
  GameObject* bar = ui::Rect(name, parent, anchor, position, glm::vec2(460.0f, kBarHeight));
  ui::Picture(bar, engine::Sprites::Bar(), glm::vec4(0.08f, 0.08f, 0.1f, 0.85f),
              engine::Image::Type::Sliced);

  GameObject* area = engine::NewUiObject("FillArea", bar->transform());
  Rect(area)->Stretch(6.0f, 6.0f, 6.0f, 6.0f);
  GameObject* fill = engine::NewUiObject("Fill", area->transform());
  Rect(fill)->Stretch();
  ui::Picture(fill, engine::Sprites::Bar(), fillColor, engine::Image::Type::Sliced);

  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillRect = Rect(fill);
  slider->direction = direction;
  slider->interactable = false;
  slider->disabledColor = glm::vec4(1.0f);
  slider->SetValueWithoutNotify(1.0f);

  auto* handler = bar->AddComponent<game::SliderHandler>();
  handler->slider = slider;
  handler->label = Label(bar, "100", 34.0f, glm::vec4(1.0f));
  return handler;
}

// The part of the canvas the HUD may use: inside the screen's safe area, above the banner.
GameObject* SafePanel(const char* name, GameObject* parent) {
  GameObject* go = Panel(name, parent);
  go->AddComponent<engine::SafeArea>()->reserve = {0.0f, kBannerShare, 0.0f, 0.0f};
  return go;
}

// A frame laid out for the upright reference, scaled to fit the safe part of the canvas.
GameObject* Stage(const char* name, GameObject* canvas) {
  GameObject* area = SafePanel((std::string(name) + "Area").c_str(), canvas);
  GameObject* go = engine::NewUiObject(name, area->transform());
  go->AddComponent<engine::ScaleToFit>()->size = {1080.0f, 1920.0f};
  return go;
}

// Upright and sideways placements of an element.
void Responsive(GameObject* go, const engine::Placement& upright,
                const engine::Placement& sideways) {
  go->AddComponent<engine::AspectLayout>()->variants = {{0.0f, upright}, {1.0f, sideways}};
}

template <class C>
C* Window(GameObject* parent, const char* name) {
  GameObject* go = Panel(name, parent);
  return go->AddComponent<C>();
}

}  // namespace

FightHud BuildFightHud() {
  using engine::Placement;
  FightHud hud;
  hud.root = engine::NewUiObject("UI_Vorn_MainCanvas");
  // Laid out for an upright 1080×1920 phone: taller phones get more height, never less width;
  // a sideways window turns the reference with it.
  auto* canvas = hud.root->AddComponent<engine::Canvas>();
  canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  canvas->referenceFollowsOrientation = true;

  hud.info = Panel("InfoCanvas", hud.root);
  GameObject* safe = SafePanel("SafeArea", hud.info);

  // The top corners are the pause button's and the coin counter's (on the global overlay); the
  // bars lie under them. Upright they share the width, each growing with it; sideways they keep
  // their size and the strip of faces sits between them, clear of the fighters' heads.
  hud.playerBar =
      HealthBar(safe, "HP_Player", {0.0f, 1.0f}, {40.0f, -156.0f},
                glm::vec4(0.3f, 0.85f, 0.35f, 1.0f), engine::Slider::Direction::LeftToRight);
  Responsive(hud.playerBar->gameObject(),
             Placement::Span({0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}, {40.0f, -156.0f},
                             {-60.0f, kBarHeight}),
             Placement::At({0.0f, 1.0f}, {40.0f, -156.0f}, {440.0f, kBarHeight}));
  hud.enemyBar =
      HealthBar(safe, "HP_Enemy", {1.0f, 1.0f}, {-40.0f, -156.0f},
                glm::vec4(0.95f, 0.3f, 0.25f, 1.0f), engine::Slider::Direction::RightToLeft);
  Responsive(hud.enemyBar->gameObject(),
             Placement::Span({0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -156.0f},
                             {-60.0f, kBarHeight}),
             Placement::At({1.0f, 1.0f}, {-40.0f, -156.0f}, {440.0f, kBarHeight}));

  hud.strip = BuildEnemyStrip(safe);
  const glm::vec2 stripSize = engine::RectOf(hud.strip)->sizeDelta();
  Responsive(hud.strip->gameObject(), Placement::At({0.5f, 1.0f}, {0.0f, -290.0f}, stripSize),
             Placement::At({0.5f, 1.0f}, {0.0f, -40.0f}, stripSize));

  hud.combo = BuildComboMeter(safe);
  const glm::vec2 comboSize = engine::RectOf(hud.combo)->sizeDelta();
  // Sideways it keeps to the lower left, clear of the finishing prompt in the middle.
  Responsive(hud.combo->gameObject(), Placement::At({0.5f, 0.0f}, {0.0f, 96.0f}, comboSize),
             Placement::At({0.0f, 0.0f}, {40.0f, 40.0f}, {520.0f, comboSize.y}));

  // What is laid out around the middle of the screen keeps its frame and shrinks sideways.
  hud.hitTexts = BuildHitWords(Stage("Words", hud.root));

  hud.widgets = Panel("WidgetsContainer", hud.root);
  hud.joystick = hud.widgets->AddComponent<game::UI_Vorn_Joystick>();
  hud.widgets->SetActive(false);

  GameObject* stage = Stage("Stage", hud.root);
  hud.victory = Panel("VictoryCanvas", stage);
  Label(hud.victory, "VICTORY", 150.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
  hud.defeat = Panel("DefeatCanvas", stage);
  Label(hud.defeat, "DEFEAT", 150.0f, glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
  const FinishHimPrompt prompt = BuildFinishHimPrompt(stage);
  hud.finishHim = prompt.canvas;
  hud.countdown = BuildCountdown(stage);

  // Over the handles it points at.
  hud.flickHint = BuildFlickHint(hud.root);
  hud.shop = BuildShop(hud.root);
  // Over the shop, and told which buttons it points at: without them it never shows.
  hud.helper = BuildTutorialPointer(hud.root, hud.shop->buttonDamage->gameObject(),
                                    hud.shop->buttonWeapons->gameObject());
  hud.finalWindow = BuildFinalWindow(hud.root);
  hud.resurrection = BuildResurrectionWindow(hud.root);

  // Over everything; the button in the HUD's corner.
  hud.pause = BuildPauseWindow(hud.root, safe);
  // The meter takes any tap as the finishing one: not the taps on the pause overlay.
  hud.pause->stopWhilePaused.push_back(engine::Ref<engine::Component>(prompt.meter));
  hud.pause->hideButtonWhile.push_back(prompt.canvas);
  return hud;
}

}  // namespace content
