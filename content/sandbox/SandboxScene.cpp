// Free play: dolls on a studio floor, dragged by their rings into each other and into the
// props until they drop.

#include <string>

#include "content/Builders.h"
#include "content/FightLayers.h"
#include "content/Registry.h"
#include "content/Visuals.h"
#include "content/sandbox/SandboxDoll.h"
#include "content/sandbox/SandboxPilotHook.h"
#include "content/sandbox/SandboxStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/FaceController.h"
#include "game/props/FinishLine.h"
#include "game/props/IgnoreCollision.h"
#include "game/props/Movement.h"
#include "game/props/Restart.h"
#include "game/props/Rotate.h"
#include "game/props/Rotator.h"
#include "game/props/SpawnObject.h"
#include "game/props/Switch.h"
#include "game/props/TreeRandomizer.h"
#include "game/sandbox/CameraFollow.h"
#include "game/sandbox/DollFaces.h"
#include "game/sandbox/ObjectFollower.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/PositionReturner.h"

namespace content {

namespace {

using engine::GameObject;
using engine::PrimitiveType;

// Slow motion while its switch is on; normal speed again when the scene goes.
class SlowMotionSwitch : public engine::Component {
 public:
  engine::Ref<game::Switch> source;
  float slowScale = 0.3f;
  void Update() override {
    if (source) engine::Time::SetTimeScale(source->isOn ? slowScale : 1.0f);
  }
  void OnDestroy() override { engine::Time::SetTimeScale(1.0f); }
};

const engine::Prefab* BallTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("SandboxBall", [](engine::Transform* parent) {
        GameObject* ball = engine::NewGameObject("Ball", parent);
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.18f);
        ball->AddComponent<engine::Rigidbody>()->SetMass(4.0f);
        AddPartVisual(ball, Shape::Sphere, glm::vec3(0.36f), glm::vec4(1.0f, 0.78f, 0.2f, 1.0f));
        return ball;
      });
  return prefab;
}

// A potted plant whose pot shows one of three plants, or none.
void BuildPlant(engine::Scene& scene, glm::vec3 at) {
  GameObject* pot = Point(scene, "Plant", at);
  Solid(pot, "Pot", PrimitiveType::Cylinder, {0, 0.2f, 0}, {0.4f, 0.2f, 0.4f},
        glm::vec4(0.8f, 0.45f, 0.3f, 1.0f));
  auto* randomizer = pot->AddComponent<game::TreeRandomizer>();
  const glm::vec4 green{0.3f, 0.62f, 0.32f, 1.0f};
  GameObject* fern = engine::NewGameObject("Fern", pot->transform());
  Solid(fern, "Crown", PrimitiveType::Sphere, {0, 1.0f, 0}, {1.1f, 1.0f, 1.1f}, green);
  GameObject* pine = engine::NewGameObject("Pine", pot->transform());
  Solid(pine, "Crown", PrimitiveType::Cone, {0, 1.1f, 0}, {0.9f, 1.6f, 0.9f}, green * 0.85f);
  GameObject* cactus = engine::NewGameObject("Cactus", pot->transform());
  Solid(cactus, "Stem", PrimitiveType::Capsule, {0, 0.9f, 0}, {0.35f, 1.3f, 0.35f},
        glm::vec4(0.45f, 0.7f, 0.35f, 1.0f));
  Solid(cactus, "Arm", PrimitiveType::Capsule, {0.25f, 1.0f, 0}, {0.2f, 0.5f, 0.2f},
        glm::vec4(0.45f, 0.7f, 0.35f, 1.0f));
  for (GameObject* plant : {fern, pine, cactus}) {
    plant->transform()->SetLocalPosition(glm::vec3(0.0f, 0.35f, 0.0f));
    randomizer->Trees.push_back(plant);
  }
}

// A hoop within the blue doll's reach: a punch through it lights it up and cheers.
void BuildHoop(engine::Scene& scene, GameObject* canvas, glm::vec3 at) {
  GameObject* hoop = Point(scene, "Hoop", at);
  auto* volume = hoop->AddComponent<engine::SphereCollider>();
  volume->SetRadius(0.14f);
  volume->SetIsTrigger(true);
  GameObject* plain = engine::NewGameObject("Plain", hoop->transform());
  Solid(plain, "Ring", PrimitiveType::Cylinder, {0, 0, 0}, {0.34f, 0.01f, 0.34f},
        glm::vec4(0.45f, 0.6f, 0.95f, 1.0f))
      ->transform()
      ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  GameObject* lit = engine::NewGameObject("Lit", hoop->transform());
  Solid(lit, "Ring", PrimitiveType::Cylinder, {0, 0, 0}, {0.38f, 0.01f, 0.38f},
        glm::vec4(1.0f, 0.85f, 0.2f, 1.0f))
      ->transform()
      ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  lit->SetActive(false);
  GameObject* cheer = Caption(canvas, "HoopCheer", "RIGHT THROUGH!", 260.0f, 56.0f, false);
  auto* finish = hoop->AddComponent<game::FinishLine>();
  finish->DisableOnFinish = {plain};
  finish->EnableOnFinish = {lit, cheer};
}

void BuildSandbox(engine::Scene& scene) {
  GameObject* focus = Point(scene, "Focus", {0.0f, 1.0f, 0.0f});
  GameObject* view =
      CameraPoint(scene, "View", {0.0f, 1.45f, -5.0f}, focus->transform()->position());
  SandboxStage stage = BuildSandboxStage(scene, view, focus);

  const int fatalProps = 1 << SandboxLayers::Prop();
  // The blue doll is the player's, on the player's layer: the hoop knows it by that.
  const int playerLayer = PlayerLayer();
  engine::Physics::IgnoreLayerCollision(playerLayer, playerLayer, true);
  SandboxDollSetup blue;
  blue.name = "BlueDoll";
  blue.layer = playerLayer;
  blue.at = {-0.45f, 0.0f, 0.0f};
  // Turned a little toward the camera, so that the near and far hand (and foot) show apart.
  blue.yaw = 120.0f;
  blue.fatalLayers = (1 << SandboxLayers::Doll(1)) | fatalProps;
  blue.knockEffects = {SandboxKnockTemplate()};
  SandboxDollSetup red = blue;
  red.name = "RedDoll";
  red.layer = SandboxLayers::Doll(1);
  red.at = {0.45f, 0.0f, 0.0f};
  red.yaw = -120.0f;
  red.fatalLayers = (1 << playerLayer) | fatalProps;
  red.look.shirt = {0.85f, 0.22f, 0.2f, 1.0f};
  red.look.trousers = {0.3f, 0.12f, 0.12f, 1.0f};
  red.look.gloves = {0.2f, 0.35f, 0.9f, 1.0f};
  SandboxDoll a = BuildSandboxDoll(nullptr, blue);
  SandboxDoll b = BuildSandboxDoll(nullptr, red);
  // The spawner drops its ball by the red doll.
  b.root->SetTag("Enemy");
  stage.faces->faces = {a.face, b.face};

  std::vector<game::ManipulativeObject> handles = a.handles;
  handles.insert(handles.end(), b.handles.begin(), b.handles.end());
  game::ObjectManipulation* knobs = AddKnobs(stage, "DollKnobs", handles);

  // A bar that sweeps round at the right: drag a doll into it. It passes over the floor.
  GameObject* hub = Point(scene, "Sweeper", {1.5f, 0.9f, 0.0f});
  auto* rotator = hub->AddComponent<game::Rotator>();
  rotator->rotation = {0.0f, 0.0f, 90.0f};
  GameObject* bar = engine::NewGameObject("Bar", hub->transform());
  bar->SetLayer(SandboxLayers::Prop());
  bar->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  auto* barCollider = bar->AddComponent<engine::BoxCollider>();
  barCollider->SetSize({1.1f, 0.12f, 0.2f});
  bar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  AddPartVisual(bar, Shape::Box, {1.1f, 0.12f, 0.2f}, glm::vec4(0.95f, 0.55f, 0.15f, 1.0f));
  auto* ignore = hub->AddComponent<game::IgnoreCollision>();
  ignore->MyCollider = barCollider;
  ignore->OtherCollider = stage.floor->GetComponent<engine::BoxCollider>();

  // A pinned punch ball at the left: it can bounce, not wander.
  GameObject* punch = Point(scene, "PunchBall", {-1.4f, 0.3f, 0.0f});
  punch->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  punch->AddComponent<engine::Rigidbody>()->SetMass(20.0f);
  punch->AddComponent<game::PositionReturner>();
  AddPartVisual(punch, Shape::Sphere, glm::vec3(0.6f), glm::vec4(0.3f, 0.75f, 0.8f, 1.0f));

  // A fan on the back wall, a cloud drifting past, a ball dropped by the red doll, a plant.
  GameObject* wall = Point(scene, "BackWall", {0.0f, 2.0f, 3.0f});
  Solid(wall, "Panel", PrimitiveType::Box, {0, 0, 0}, {9.0f, 4.0f, 0.1f},
        glm::vec4(0.88f, 0.88f, 0.92f, 1.0f));
  GameObject* fan = engine::NewGameObject("Fan", wall->transform());
  fan->transform()->SetLocalPosition({-2.2f, 0.7f, -0.1f});
  fan->AddComponent<game::Rotate>()->rotateSpeed = 120.0f;
  for (int i = 0; i < 3; ++i) {
    GameObject* blade = engine::NewGameObject("Blade", fan->transform());
    blade->transform()->SetLocalEulerAngles({0.0f, 0.0f, 120.0f * static_cast<float>(i)});
    Solid(blade, "Look", PrimitiveType::Box, {0.0f, 0.3f, 0.0f}, {0.14f, 0.6f, 0.04f},
          glm::vec4(0.35f, 0.4f, 0.5f, 1.0f));
  }
  GameObject* cloud = Point(scene, "Cloud", {-3.0f, 3.3f, 2.8f});
  Solid(cloud, "Puff", PrimitiveType::Sphere, {0, 0, 0}, {0.9f, 0.45f, 0.3f}, glm::vec4(1.0f));
  Solid(cloud, "Puff2", PrimitiveType::Sphere, {0.35f, 0.1f, 0}, {0.6f, 0.4f, 0.3f},
        glm::vec4(1.0f));
  cloud->AddComponent<game::Movement>()->movementVector = {0.15f, 0.0f, 0.0f};
  GameObject* spawner = scene.CreateGameObject("BallSpawner");
  auto* spawn = spawner->AddComponent<game::SpawnObject>();
  spawn->spawnedObject = BallTemplate();
  spawn->spawnOffset = {0.5f, 2.5f, 0.8f};
  BuildPlant(scene, {2.6f, 0.0f, 1.6f});

  // A star that trails the blue doll's head, grown from nothing.
  GameObject* star = scene.CreateGameObject("Star");
  Solid(star, "Look", PrimitiveType::Sphere, {0.0f, 0.32f, 0.0f}, glm::vec3(0.1f),
        glm::vec4(1.0f, 0.9f, 0.3f, 1.0f));
  auto* follower = star->AddComponent<game::ObjectFollower>();
  follower->Target = a.root->transform()->Find("Head")->gameObject();
  follower->Speed = 3.0f;

  BuildHoop(scene, stage.canvas, {-1.0f, 1.8f, 0.0f});

  Caption(stage.canvas, "Title", "DRAG THE RINGS", 90.0f, 64.0f, true);
  Caption(stage.canvas, "Hint", "knock the other doll out  -  R restarts", 170.0f, 36.0f, true);
  auto* slow = stage.canvas->AddComponent<SlowMotionSwitch>();
  slow->source = BuildSwitch(stage.canvas, "SLOW");
  scene.CreateGameObject("Restart")->AddComponent<game::Restart>()->restartKey = engine::Key('r');

  // The pilot swings the blue doll's hands and feet at the red doll.
  SandboxPilotSetup pilot;
  pilot.controls = {knobs};
  pilot.knobs = {1, 2, 3, 4};
  pilot.aims = {b.root->transform()->Find("Head")->gameObject(),
                b.root->transform()->Find("Torso")->gameObject()};
  AddSandboxPilot(scene, pilot);
}

}  // namespace

VORN_REGISTER_SCENE("Sandbox", BuildSandbox)

}  // namespace content
