#include "content/hud/Countdown.h"

#include <string>

#include "content/Builders.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"

namespace content {

namespace {

using engine::GameObject;

// Each graphic is a root that the animator scales, a burst ring behind that flares and fades,
// and the label.
struct GraphicLook {
  const char* name;
  const char* text;
  float fontSize;
  glm::vec4 color;
  glm::vec4 outline;
  const char* controller;
};

// Animators keep their state while hidden; a graphic shown again starts its pop from the top.
class ReplayOnEnable : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  void OnEnable() override {
    if (animator && animator->usable()) animator->Play(animator->GetCurrentStateName(), 0.0f);
  }
};

GameObject* Graphic(GameObject* panel, const GraphicLook& look) {
  // Over the fighters' heads, and low enough that the pop stays clear of the strip sideways.
  GameObject* root = ui::Rect(look.name, panel, {0.5f, 0.5f}, {0.0f, 200.0f}, {900.0f, 480.0f});

  GameObject* burst = ui::Rect("Burst", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {460.0f, 460.0f});
  ui::Picture(burst, engine::Sprites::Ring(0.1f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));

  GameObject* labelGo = engine::NewUiObject("Label", root->transform());
  engine::RectOf(labelGo)->Stretch();
  ui::Label(labelGo, look.text, look.fontSize, look.color, 10.0f)->outlineColor = look.outline;

  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(std::string(look.controller));
  root->AddComponent<ReplayOnEnable>()->animator = animator;
  return root;
}

}  // namespace

game::UI_Vorn_BeginFightPanel* BuildCountdown(GameObject* canvas) {
  GameObject* panel = engine::NewUiObject("BeginFightPanel", canvas->transform());
  engine::RectOf(panel)->Stretch();
  auto* countdown = panel->AddComponent<game::UI_Vorn_BeginFightPanel>();

  const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
  const glm::vec4 navy{0.08f, 0.12f, 0.3f, 1.0f};
  const GraphicLook digits[] = {
      {"3", "3", 420.0f, white, navy, "anim/countdown.json"},
      {"2", "2", 420.0f, white, navy, "anim/countdown.json"},
      {"1", "1", 420.0f, white, navy, "anim/countdown.json"},
      {"Fight", "FIGHT!", 250.0f, glm::vec4(1.0f, 0.82f, 0.15f, 1.0f),
       glm::vec4(0.55f, 0.08f, 0.05f, 1.0f), "anim/countdown_fight.json"},
  };
  countdown->go_3 = Graphic(panel, digits[0]);
  countdown->go_2 = Graphic(panel, digits[1]);
  countdown->go_1 = Graphic(panel, digits[2]);
  countdown->go_Fight = Graphic(panel, digits[3]);
  panel->SetActive(false);
  return countdown;
}

}  // namespace content
