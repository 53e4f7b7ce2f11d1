#include "content/hud/FightHud.h"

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

engine::Text* Label(GameObject* parent, const std::string& text, float size, glm::vec4 color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  GameObject* go = engine::NewUiObject("Label", parent->transform());
  Rect(go)->Stretch();
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = engine::FontStyle::Bold;
  t->alignment = alignment;
  t->color = color;
  t->outlineWidth = 3.0f;
  t->raycastTarget = false;
  return t;
}

// A health bar: a dark rounded track, a coloured fill that the slider stretches, and the
// health as a number over it.
game::SliderHandler* HealthBar(GameObject* parent, const char* name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec4 fillColor,
                               engine::Slider::Direction direction) {
  GameObject* bar = engine::NewUiObject(name, parent->transform());
  Rect(bar)->Place(anchor, position, glm::vec2(460.0f, 56.0f));
  auto* track = bar->AddComponent<engine::Image>();
  track->sprite = engine::Sprites::Bar();
  track->type = engine::Image::Type::Sliced;
  track->color = glm::vec4(0.08f, 0.08f, 0.1f, 0.85f);
  track->raycastTarget = false;

  GameObject* area = engine::NewUiObject("FillArea", bar->transform());
  Rect(area)->Stretch(6.0f, 6.0f, 6.0f, 6.0f);
  GameObject* fill = engine::NewUiObject("Fill", area->transform());
  Rect(fill)->Stretch();
  auto* fillImage = fill->AddComponent<engine::Image>();
  fillImage->sprite = engine::Sprites::Bar();
  fillImage->type = engine::Image::Type::Sliced;
  fillImage->color = fillColor;
  fillImage->raycastTarget = false;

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

  GameObject* combo = engine::NewUiObject("ComboMeter", hud.info->transform());
  Rect(combo)->Place({0.5f, 1.0f}, {0.0f, -230.0f}, glm::vec2(300.0f, 22.0f));
  auto* comboTrack = combo->AddComponent<engine::Image>();
  comboTrack->sprite = engine::Sprites::Bar();
  comboTrack->type = engine::Image::Type::Sliced;
  comboTrack->color = glm::vec4(0.08f, 0.08f, 0.1f, 0.6f);
  GameObject* comboFill = engine::NewUiObject("Fill", combo->transform());
  Rect(comboFill)->Stretch(3.0f, 3.0f, 3.0f, 3.0f);
  auto* comboFillImage = comboFill->AddComponent<engine::Image>();
  comboFillImage->sprite = engine::Sprites::Bar();
  comboFillImage->type = engine::Image::Type::Sliced;
  comboFillImage->color = glm::vec4(1.0f, 0.75f, 0.1f, 1.0f);
  auto* comboSlider = combo->AddComponent<engine::Slider>();
  comboSlider->fillRect = Rect(comboFill);
  comboSlider->interactable = false;
  comboSlider->disabledColor = glm::vec4(1.0f);
  comboSlider->SetValueWithoutNotify(0.0f);
  hud.combo = combo->AddComponent<game::UI_ComboMeter>();
  hud.combo->ComboSlider = comboSlider;

  GameObject* strip = engine::NewUiObject("EnemiesStrip", hud.info->transform());
  Rect(strip)->Place({0.5f, 1.0f}, {0.0f, -60.0f}, glm::vec2(600.0f, 60.0f));
  hud.strip = strip->AddComponent<game::EnemiesSliderCanvas>();

  GameObject* hitText = engine::NewUiObject("HitTexts", hud.root->transform());
  Rect(hitText)->Place({0.5f, 0.5f}, {0.0f, 420.0f}, glm::vec2(800.0f, 140.0f));
  hud.hitTexts = hitText->AddComponent<game::UI_OnHitTextPopup>();
  hud.hitTexts->Texts = {"BAM!", "POW!", "WHACK!", "NICE!", "BOOM!"};
  hud.hitTexts->MyText = Label(hitText, "", 96.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));

  hud.widgets = Panel("WidgetsContainer", hud.root);
  hud.joystick = hud.widgets->AddComponent<game::UI_Vorn_Joystick>();
  hud.widgets->SetActive(false);

  hud.victory = Panel("VictoryCanvas", hud.root);
  Label(hud.victory, "VICTORY", 150.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
  hud.defeat = Panel("DefeatCanvas", hud.root);
  Label(hud.defeat, "DEFEAT", 150.0f, glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));
  hud.finishHim = Panel("FinishHimCanvas", hud.root);
  hud.finishHim->SetActive(false);

  hud.countdown = Window<game::UI_Vorn_BeginFightPanel>(hud.root, "BeginFightPanel");
  hud.helper = Window<game::UI_Vorn_Helper>(hud.root, "Helper");
  hud.shop = Window<game::UI_StartBonusesCanvas>(hud.root, "StartBonusesCanvas");
  hud.finalWindow = Window<game::UI_Vorn_FinalWindow>(hud.root, "FinalWindow");
  hud.resurrection = Window<game::UI_ResurrectionWindow>(hud.root, "ResurrectionWindow");
  return hud;
}

}  // namespace content
