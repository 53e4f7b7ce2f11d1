#include "content/hud/FightHud.h"

#include "content/Builders.h"
#include "content/hud/Countdown.h"
#include "content/hud/Feedback.h"
#include "content/hud/Strip.h"
#include "content/match/TutorialPointer.h"

#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/control/UI_Vorn_Joystick.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace content {

namespace {

using engine::GameObject;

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
  GameObject* bar = ui::Rect(name, parent, anchor, position, glm::vec2(460.0f, 56.0f));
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

template <class C>
C* Window(GameObject* parent, const char* name) {
  GameObject* go = Panel(name, parent);
  return go->AddComponent<C>();
}

}  // namespace

FightHud BuildFightHud() {
  FightHud hud;
  hud.root = engine::NewUiObject("UI_Vorn_MainCanvas");
  hud.root->AddComponent<engine::Canvas>();

  hud.info = Panel("InfoCanvas", hud.root);
  hud.playerBar =
      HealthBar(hud.info, "HP_Player", {0.0f, 1.0f}, {40.0f, -150.0f},
                glm::vec4(0.3f, 0.85f, 0.35f, 1.0f), engine::Slider::Direction::LeftToRight);
  hud.enemyBar =
      HealthBar(hud.info, "HP_Enemy", {1.0f, 1.0f}, {-40.0f, -150.0f},
                glm::vec4(0.95f, 0.3f, 0.25f, 1.0f), engine::Slider::Direction::RightToLeft);

  hud.combo = BuildComboMeter(hud.info);
  hud.strip = BuildEnemyStrip(hud.info);
  hud.hitTexts = BuildHitWords(hud.root);

  hud.widgets = Panel("WidgetsContainer", hud.root);
  hud.joystick = hud.widgets->AddComponent<game::UI_Vorn_Joystick>();
  hud.widgets->SetActive(false);

  hud.victory = Panel("VictoryCanvas", hud.root);
  Label(hud.victory, "VICTORY", 150.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
  hud.defeat = Panel("DefeatCanvas", hud.root);
  Label(hud.defeat, "DEFEAT", 150.0f, glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
  hud.finishHim = Panel("FinishHimCanvas", hud.root);
  hud.finishHim->SetActive(false);

  hud.countdown = BuildCountdown(hud.root);
  hud.helper = BuildTutorialPointer(hud.root);
  hud.shop = Window<game::UI_StartBonusesCanvas>(hud.root, "StartBonusesCanvas");
  hud.finalWindow = Window<game::UI_Vorn_FinalWindow>(hud.root, "FinalWindow");
  hud.resurrection = Window<game::UI_ResurrectionWindow>(hud.root, "ResurrectionWindow");
  return hud;
}

}  // namespace content
