// Level scenes stopped at a moment worth looking at, for screenshots of the HUD:
// "HudPreview_Paused" is the second level's fight with the pause overlay brought up after three
// seconds; "HudPreview_Finish" the first level with the enemy brought low after three seconds, so
// that the finishing prompt comes up; "HudPreview_Title" is the card the window shows while the
// first scene is made.
#include "content/Registry.h"
#include "content/fighters/FighterTemplates.h"
#include "content/hud/TitleCard.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/ui/UI_PauseWindow.h"

namespace content {
namespace {

class PauseAfter : public engine::Component {
 public:
  double seconds = 3.0;
  void Update() override {
    if (done_ || engine::Time::time() < seconds) return;
    done_ = true;
    for (engine::Component* c : gameObject()->scene()->components())
      if (auto* window = dynamic_cast<game::UI_PauseWindow*>(c)) window->Pause();
  }

 private:
  bool done_ = false;
};

void BuildPausedPreview(engine::Scene& scene) {
  BuildLevelScene(scene, {3, EnemyTemplates()});
  scene.CreateGameObject("PauseAfter")->AddComponent<PauseAfter>();
}

class BringEnemyLow : public engine::Component {
 public:
  double seconds = 3.0;
  void Update() override {
    game::UI_Vorn_MainCanvas* director = game::UI_Vorn_MainCanvas::Instance();
    if (done_ || !director || engine::Time::time() < seconds) return;
    if (game::Vorn_DollController* enemy = director->enemyDollController()) {
      done_ = true;
      enemy->currentHP = enemy->maxHp * 0.2f;
    }
  }

 private:
  bool done_ = false;
};

void BuildFinishPreview(engine::Scene& scene) {
  BuildLevelScene(scene, {1, {BrawlerTemplate()}});
  scene.CreateGameObject("BringEnemyLow")->AddComponent<BringEnemyLow>();
}

void BuildTitlePreview(engine::Scene&) {
  BuildTitleCard();
}

}  // namespace

VORN_REGISTER_SCENE("HudPreview_Paused", BuildPausedPreview)
VORN_REGISTER_SCENE("HudPreview_Finish", BuildFinishPreview)
VORN_REGISTER_SCENE("HudPreview_Title", BuildTitlePreview)

}  // namespace content
