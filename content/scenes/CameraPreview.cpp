// The level's camera work on two stand-in fighters: the 3-2-1-Fight countdown over the battle
// view, then every shot in turn (enemy close-up, finishing blow, knock-out, the player's
// victory, the enemy's victory), each back to the battle view through the camera director's
// ContinueGame. The shot's name is written at the top. A real match director runs it all, so
// the camera director binds its fighters the way it does in a level.
//
// Timeline (game seconds): countdown 0.2-2.2, enemy shot 2.6, finishing blow 4.0, knock-out 5.5,
// battle 7.0, player's victory 8.0, battle 11.0, enemy's victory 12.0 (winner from 13.0),
// battle 15.5, then the tutorial pointer on a weapons button (16.5) and a damage button (18.5).

#include <functional>
#include <string>
#include <vector>

#include "content/Builders.h"
#include "content/Registry.h"
#include "content/hud/Countdown.h"
#include "content/match/Cameras.h"
#include "content/match/TutorialPointer.h"
#include "engine/cameras/VirtualCamera.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_Helper.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/match/Vorn_CameraController.h"

namespace content {
namespace {

using engine::GameObject;
using engine::PrimitiveType;

constexpr float kHalfGap = 0.62f;

GameObject* Part(GameObject* parent, const char* name, PrimitiveType shape, glm::vec4 color,
                 glm::vec3 at, glm::vec3 scale, glm::vec3 euler = glm::vec3(0.0f)) {
  GameObject* go = engine::NewGameObject(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetLocalEulerAngles(euler);
  engine::MeshRenderer::Add(go, shape, color);
  return go;
}

// A fighter that stands still: capsule legs and torso, box arms with the fists up, a head with
// two eyes toward the camera, and the look points a fighter template carries. `facing` is +1
// for a fighter facing right (the player), -1 facing left.
GameObject* StandIn(engine::Transform* parent, const char* name, glm::vec4 color, float facing,
                    bool enemy) {
  GameObject* root = engine::NewGameObject(name, parent);
  auto* fighter = root->AddComponent<game::Vorn_DollController>();
  // Everything that lies down when beaten hangs under Body, pivoting at the feet.
  GameObject* body = engine::NewGameObject("Body", root->transform());
  const glm::vec4 dark = color * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
  const glm::vec4 skin{0.98f, 0.84f, 0.7f, 1.0f};
  Part(body, "LegL", PrimitiveType::Capsule, dark, {-0.1f, 0.42f, 0.04f}, {0.17f, 0.42f, 0.17f});
  Part(body, "LegR", PrimitiveType::Capsule, dark, {0.1f, 0.42f, -0.04f}, {0.17f, 0.42f, 0.17f});
  Part(body, "Torso", PrimitiveType::Capsule, color, {0.0f, 1.08f, 0.0f}, {0.36f, 0.34f, 0.26f});
  Part(body, "ArmFront", PrimitiveType::Box, color, {facing * 0.2f, 1.18f, -0.16f},
       {0.42f, 0.11f, 0.11f}, {0.0f, 0.0f, facing * 20.0f});
  Part(body, "ArmBack", PrimitiveType::Box, color, {facing * 0.16f, 1.24f, 0.16f},
       {0.38f, 0.11f, 0.11f}, {0.0f, 0.0f, facing * 32.0f});
  Part(body, "FistFront", PrimitiveType::Sphere, skin, {facing * 0.4f, 1.26f, -0.16f},
       glm::vec3(0.14f));
  Part(body, "FistBack", PrimitiveType::Sphere, skin, {facing * 0.35f, 1.36f, 0.16f},
       glm::vec3(0.14f));
  GameObject* head =
      Part(body, "Head", PrimitiveType::Sphere, skin, {0.0f, 1.58f, 0.0f}, glm::vec3(0.32f));
  for (float side : {-1.0f, 1.0f})
    Part(head, "Eye", PrimitiveType::Sphere, {0.08f, 0.08f, 0.1f, 1.0f},
         {facing * 0.18f + side * 0.12f, 0.08f, -0.42f}, {0.13f, 0.16f, 0.1f});
  Part(head, "Mouth", PrimitiveType::Box, {0.55f, 0.12f, 0.12f, 1.0f},
       {facing * 0.18f, -0.2f, -0.45f}, {0.24f, 0.05f, 0.05f});

  GameObject* lookPoints = engine::NewGameObject("BattleLookPoints", root->transform());
  lookPoints->transform()->SetLocalPosition(glm::vec3(0.0f, 1.2f, 0.0f));
  fighter->battleLookPointParent = lookPoints;
  GameObject* fatality = engine::NewGameObject("FatalityLookPoint", root->transform());
  fatality->transform()->SetLocalPosition(glm::vec3(0.0f, 1.55f, 0.0f));
  fighter->FatalityLookPoint = fatality;
  if (enemy) {
    root->AddComponent<game::GyroMoveController>();
    fighter->SetEnabled(false);
    root->SetActive(false);
  }
  return root;
}

const engine::Prefab* StandInEnemy() {
  return engine::RegisterPrefab("CameraPreview.Enemy", [](engine::Transform* parent) {
    return StandIn(parent, "Enemy", {0.88f, 0.24f, 0.2f, 1.0f}, -1.0f, true);
  });
}

// Lays a stand-in on its back (away from the other fighter) or stands it up again.
void Fall(const engine::Ref<game::Vorn_DollController>& fighter, float awayX, bool down) {
  if (!fighter) return;
  if (engine::Transform* body = fighter->transform()->Find("Body"))
    body->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, down ? (awayX < 0 ? 84.0f : -84.0f) : 0.0f));
}

// Runs the preview's timeline in game time and names the shot on screen.
class ShotTour : public engine::Component {
 public:
  struct Step {
    float at;
    std::string label;
    std::function<void(game::Vorn_CameraController&)> act;
  };
  engine::Ref<game::Vorn_CameraController> shots;
  engine::Ref<engine::Text> caption;
  std::vector<Step> steps;
  // The two shop buttons the pointer is shown on at the end; hidden until then.
  engine::Ref<GameObject> buttons;

  void Update() override {
    time_ += engine::Time::deltaTime();
    while (next_ < steps.size() && steps[next_].at <= time_) {
      const Step& s = steps[next_++];
      if (caption) caption->text = s.label;
      if (shots && s.act) s.act(*shots);
      if (s.label.starts_with("Tutorial pointer")) Point(s.label.ends_with("weapons"));
    }
  }

  engine::Ref<game::UI_Vorn_Helper> helper;

 private:
  void Point(bool weapons) {
    if (buttons) buttons->SetActive(true);
    if (!helper) return;
    if (weapons)
      helper->PointingWeapons();
    else
      helper->PointingDamage();
  }

  float time_ = 0.0f;
  size_t next_ = 0;
};

void Back(game::Vorn_CameraController& c) {
  Fall(c.playerDoll, -1.0f, false);
  Fall(c.enemyDoll, 1.0f, false);
  c.ContinueGame();
  // The player's victory switched the battle view off; a level would load its next scene.
  if (c.battleCamera) c.battleCamera->gameObject()->SetActive(true);
}

std::vector<ShotTour::Step> Timeline() {
  using C = game::Vorn_CameraController;
  return {
      {0.0f, "Countdown over the battle view", nullptr},
      {2.6f, "Enemy shot",
       [](C& c) {
         if (c.vcam_ShowEnemy) c.vcam_ShowEnemy->gameObject()->SetActive(true);
       }},
      {4.0f, "Finishing blow", [](C& c) { c.ShowFatality(); }},
      {5.5f, "Knock-out",
       [](C& c) {
         Fall(c.enemyDoll, 1.0f, true);
         c.ShowKO();
       }},
      {7.0f, "Battle view", Back},
      {8.0f, "Player's victory",
       [](C& c) {
         Fall(c.enemyDoll, 1.0f, true);
         c.ShowPlayerVictory();
       }},
      {11.0f, "Battle view", Back},
      {12.0f, "Enemy's victory: the beaten player",
       [](C& c) {
         Fall(c.playerDoll, -1.0f, true);
         c.ShowEnemyVictory();
       }},
      {13.0f, "Enemy's victory: the winner", nullptr},
      {15.5f, "Battle view", Back},
      {16.5f, "Tutorial pointer: weapons", nullptr},
      {18.5f, "Tutorial pointer: damage", nullptr},
  };
}

void Stage(engine::Scene& scene) {
  auto& look = engine::RenderSettings::current();
  look.skyGradient = true;
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
  sun->AddComponent<engine::Light>();
  GameObject* floor = scene.CreateGameObject("Floor");
  floor->transform()->SetLocalScale(glm::vec3(6.0f, 1.0f, 6.0f));
  auto* floorLook = engine::MeshRenderer::Add(floor, PrimitiveType::Plane, glm::vec4(1.0f));
  floorLook->castShadows = false;
  floorLook->receiveShadows = true;
  if (floorLook->material) {
    floorLook->material->mainTexture = engine::Texture::Checker(
        256, 8, glm::vec4(0.55f, 0.78f, 0.45f, 1.0f), glm::vec4(0.47f, 0.7f, 0.4f, 1.0f));
    floorLook->material->mainTextureScale = glm::vec2(12.0f);
  }
  // A few posts behind the fighters, so that a moving camera shows its motion.
  for (int i = -3; i <= 3; ++i) {
    GameObject* post = scene.CreateGameObject("Post");
    post->transform()->SetPosition(glm::vec3(1.6f * static_cast<float>(i), 0.6f, 3.0f));
    post->transform()->SetLocalScale(glm::vec3(0.18f, 0.6f, 0.18f));
    engine::MeshRenderer::Add(post, PrimitiveType::Cylinder, {0.55f, 0.4f, 0.28f, 1.0f});
  }
}

GameObject* ShopButton(GameObject* parent, const char* name, glm::vec2 at, engine::IconShape icon,
                       glm::vec4 color) {
  GameObject* button = engine::NewUiObject(name, parent->transform());
  engine::RectOf(button)->Place({0.5f, 0.5f}, at, {320.0f, 200.0f});
  auto* panel = button->AddComponent<engine::Image>();
  panel->sprite = engine::Sprites::RoundedPanel(28);
  panel->type = engine::Image::Type::Sliced;
  panel->color = color;
  GameObject* mark = engine::NewUiObject("Icon", button->transform());
  engine::RectOf(mark)->Stretch(90.0f, 30.0f, 90.0f, 30.0f);
  auto* image = mark->AddComponent<engine::Image>();
  image->sprite = engine::Sprites::Icon(icon);
  image->preserveAspect = true;
  return button;
}

void BuildCameraPreview(engine::Scene& scene) {
  Stage(scene);

  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.25f, -4.3f));
  engine::Camera::AddMain(cam)->fieldOfView = 55.0f;
  const CameraRig rig = AddCameraRig(scene, cam, kHalfGap);

  GameObject* player = StandIn(nullptr, "Player", {0.2f, 0.45f, 0.95f, 1.0f}, 1.0f, false);
  player->transform()->SetPosition(glm::vec3(-kHalfGap, 0.0f, 0.0f));

  GameObject* canvas = engine::NewUiObject("UI_Vorn_MainCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto* director = canvas->AddComponent<game::UI_Vorn_MainCanvas>();
  director->playerDollController = player->GetComponent<game::Vorn_DollController>();
  director->enemiesPrefabs = {StandInEnemy()};
  director->enemiesCount = 1;
  director->enemiesSpawnPoint = Point(scene, "EnemiesSpawnPoint", glm::vec3(kHalfGap, 0, 0));
  director->movePoints = {Point(scene, "MovePoint", glm::vec3(kHalfGap, 0, 0))};
  director->deathPoint = Point(scene, "DeathPoint", glm::vec3(6.0f, 0.0f, 0.0f));
  director->beginFightPanel = BuildCountdown(canvas);

  GameObject* top = engine::NewUiObject("Shot", canvas->transform());
  engine::RectOf(top)->Place({0.5f, 1.0f}, {0.0f, -90.0f}, {1000.0f, 90.0f});
  auto* caption = top->AddComponent<engine::Text>();
  caption->fontSize = 52.0f;
  caption->fontStyle = engine::FontStyle::Bold;
  caption->alignment = engine::TextAnchor::MiddleCenter;
  caption->color = glm::vec4(1.0f);
  caption->outlineWidth = 3.0f;
  caption->raycastTarget = false;

  // Stand-ins for the shop's damage-upgrade and weapons buttons, for the pointer at the end.
  GameObject* buttons = engine::NewUiObject("ShopButtons", canvas->transform());
  engine::RectOf(buttons)->Stretch();
  GameObject* damage = ShopButton(buttons, "DamageButton", {-230.0f, -640.0f},
                                  engine::IconShape::Fist, {0.92f, 0.32f, 0.25f, 1.0f});
  GameObject* weapons = ShopButton(buttons, "WeaponsButton", {230.0f, -640.0f},
                                   engine::IconShape::Sword, {0.25f, 0.55f, 0.95f, 1.0f});
  auto* helper = BuildTutorialPointer(canvas, damage, weapons);
  buttons->SetActive(false);

  auto* tour = canvas->AddComponent<ShotTour>();
  tour->helper = helper;
  tour->buttons = buttons;
  tour->shots = rig.shots;
  tour->caption = caption;
  tour->steps = Timeline();
}

}  // namespace

VORN_REGISTER_SCENE("CameraPreview", BuildCameraPreview)

}  // namespace content
