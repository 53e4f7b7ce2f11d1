#include "content/scenes/LevelScene.h"

#include "content/Builders.h"
#include "content/FightLayers.h"
#include "content/control/Handles.h"
#include "content/effects/FightEffects.h"
#include "content/fighters/FighterTemplates.h"
#include "content/hud/Feedback.h"
#include "content/hud/FightHud.h"
#include "content/match/Cameras.h"
#include "content/world/March.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/audio/FightSounds.h"
#include "game/audio/UiSounds.h"
#include "game/combat/FaceStickers.h"
#include "game/combat/SliderHandler.h"
#include "game/combat/Strike.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_OnHitTextPopup.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Joystick.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/match/Vorn_CameraController.h"
#include "game/ui/UI_ResurrectionWindow.h"
#include "game/ui/UI_StartBonusesCanvas.h"
#include "game/ui/UI_Vorn_FinalWindow.h"

namespace content {

namespace {

using engine::GameObject;

// The fighters stand an arm's reach apart either side of x = 0: a straight punch reaches the
// other's face, the guards do not touch.
constexpr float kPlayerX = -0.38f;
constexpr float kEnemyX = 0.38f;

void BuildLight(engine::Scene& scene) {
  auto& look = engine::RenderSettings::current();
  look.skyGradient = true;

  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
  sun->AddComponent<engine::Light>();
}

}  // namespace

void BuildLevelScene(engine::Scene& scene, const LevelSetup& level) {
  SetUpFightLayers();
  BuildLight(scene);

  // Side-on: looking along +z, so +x is to the right of the picture.
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.3f, -3.4f));
  cam->transform()->LookAt(glm::vec3(0.0f, 1.0f, 0.0f));
  auto* camera = engine::Camera::AddMain(cam);
  camera->fieldOfView = 55.0f;
  auto* shots = cam->AddComponent<game::Vorn_CameraController>();
  shots->enemy_battle_lp = Point(scene, "enemy_battle_lp", glm::vec3(kEnemyX, 1.2f, 0.0f));
  shots->player_battle_lp = Point(scene, "player_battle_lp", glm::vec3(kPlayerX, 1.2f, 0.0f));

  scene.CreateGameObject("TimeLerper")->AddComponent<game::TimeLerper>();

  GameObject* playerGo = engine::Instantiate(PlayerFighterTemplate());
  playerGo->transform()->SetPosition(glm::vec3(kPlayerX, 0.0f, 0.0f));
  auto* player = playerGo->GetComponent<game::Vorn_DollController>();
  // A touch of the enemy too slow to count shows as a puff and a word, so that the player
  // learns that a blow needs a swing.
  playerGo->AddComponent<game::SlowBlowCue>()->cueTemplate = TooSlowCueTemplate();
  shots->player_battle_lp->transform()->SetParent(player->battleLookPointParent->transform());

  FightHud hud = BuildFightHud();
  auto* director = hud.root->AddComponent<game::UI_Vorn_MainCanvas>();
  director->playerDollController = player;
  director->hp_PlayerSlider = hud.playerBar;
  director->hp_EnemySlider = hud.enemyBar;
  director->enemiesPrefabs = level.enemies;
  director->enemiesCount = level.enemiesCount;
  // The march: scrolling road and scenery, the enemy queue up the road, the spawn and death
  // points, the finish line. The enemy sways only a little while it fights, within reach.
  MarchLayout march;
  march.enemyX = kEnemyX;
  march.trees = level.trees;
  march.rocks = level.rocks;
  BuildMarch(scene, director, march);
  director->movePoints = {Point(scene, "MovePoint_Near", glm::vec3(kEnemyX - 0.03f, 0, 0)),
                          Point(scene, "MovePoint_Far", glm::vec3(kEnemyX + 0.12f, 0, 0))};
  director->enemiesCanvas = hud.strip;
  director->WidgetsContainer = hud.widgets;
  director->InfoCanvas = hud.info;
  director->VictoryCanvas = hud.victory;
  director->DefeatCanvas = hud.defeat;
  director->FinishHimCanvas = hud.finishHim;
  director->beginFightPanel = hud.countdown;
  director->startBonusesCanvas = hud.shop;
  director->finalWindow = hud.finalWindow;
  director->joystick = hud.joystick;
  director->Combometer = hud.combo;
  director->HitTexts = hud.hitTexts;
  director->helper = hud.helper;
  director->resurrectionWindow = hud.resurrection;
  director->KnockEffect = KnockEffectTemplate();
  director->BlockEffect = BlockEffectTemplate();
  director->DmgNumbersPrefab = DamageNumberTemplate();
  // Every attack of the enemies' target animation: jabs left and right, hook, uppercut, kick,
  // head-butt.
  director->minParameter = 1;
  director->maxParameter = 6;

  // The fight's sounds, heard from what the fight does, and the buttons' clicks.
  hud.root->AddComponent<game::FightSounds>()->director = director;
  hud.root->AddComponent<game::UiSounds>();

  // A face over every fighter's head.
  auto* faces = hud.root->AddComponent<game::FaceStickers>();
  faces->director = director;
  faces->faceTemplate = FaceRigTemplate();

  // The battle view and the shots of the camera director.
  AddCameraRig(scene, cam, kEnemyX);

  // The finishing-blow prompt with its meter, shown once the player has earned a finish.
  AddCombatFeedback(director, hud.root);

  // The player's five handles (and, with --autoplay, the pilot that plays them).
  AddLimbHandles(director, player);
}

}  // namespace content
