// The march on its own, for looking at: the scrolling road and scenery, three stand-in enemies
// waiting in the queue, each walking in, "fighting" for a few seconds and being carried off,
// the face strip following along, and the finish line coming down the road after the last.
//   t = 0.3 s the first enemy walks in; every 3 s the current one is beaten and the next comes;
//   after the third (t = 9.3 s) the strip is full and the finish line approaches.

#include <string>
#include <vector>

#include "content/Registry.h"
#include "content/hud/Strip.h"
#include "content/world/March.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/BackPointsController.h"
#include "game/match/EnemiesSliderCanvas.h"
#include "game/match/GyroMoveController.h"

namespace content {
namespace {

using engine::GameObject;
using engine::PrimitiveType;

constexpr float kFirstRelease = 0.3f;
constexpr float kFightSeconds = 3.0f;

// Plays the director's part of the march: release, beat, release the next, finish.
class MarchPreviewDirector : public engine::Component {
 public:
  engine::Ref<game::BackPointsController> queue;
  engine::Ref<game::EnemiesSliderCanvas> strip;
  std::vector<engine::Ref<game::GyroMoveController>> enemies;
  engine::Ref<game::GyroMoveController> finishLine;

  void Update() override {
    const double t = engine::Time::time();
    while (step_ <= static_cast<int>(enemies.size()) &&
           t >= kFirstRelease + step_ * kFightSeconds) {
      if (step_ > 0)
        if (auto& beaten = enemies[static_cast<size_t>(step_ - 1)]) beaten->Die();
      if (strip) strip->Next();
      if (step_ < static_cast<int>(enemies.size())) {
        if (queue) queue->NextEnemy();
      } else if (finishLine) {
        finishLine->gameObject()->SetActive(true);
      }
      ++step_;
    }
  }

 private:
  int step_ = 0;
};

engine::MeshRenderer* Part(GameObject* root, PrimitiveType type, glm::vec3 at, glm::vec3 scale,
                           glm::vec4 color) {
  GameObject* go = engine::NewGameObject("Part", root->transform());
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalScale(scale);
  return engine::MeshRenderer::Add(go, type, color);
}

// A stand-in fighter: capsule body, round head with eyes toward its facing (+x or -x), fists.
GameObject* StandIn(engine::Transform* parent, const std::string& name, glm::vec4 color,
                    float facing, float height) {
  GameObject* root = engine::NewGameObject(name, parent);
  const glm::vec4 skin{0.96f, 0.78f, 0.62f, 1.0f};
  const glm::vec4 ink{0.1f, 0.1f, 0.12f, 1.0f};
  Part(root, PrimitiveType::Capsule, {0, 0.95f * height, 0}, {0.42f, 0.55f * height, 0.3f}, color);
  Part(root, PrimitiveType::Sphere, {0, 1.72f * height, 0}, glm::vec3(0.3f), skin);
  for (float side : {-1.0f, 1.0f}) {
    Part(root, PrimitiveType::Sphere, {facing * 0.13f, 1.75f * height, side * 0.07f},
         glm::vec3(0.06f), ink);
    Part(root, PrimitiveType::Sphere, {facing * 0.3f, 1.35f * height, side * 0.2f},
         glm::vec3(0.15f), glm::vec4(0.85f, 0.15f, 0.15f, 1.0f));
  }
  return root;
}

const engine::Prefab* StandInEnemy(int i) {
  static const glm::vec4 colors[] = {
      {0.86f, 0.24f, 0.2f, 1.0f}, {0.25f, 0.7f, 0.32f, 1.0f}, {0.55f, 0.3f, 0.75f, 1.0f}};
  static const float heights[] = {1.0f, 1.08f, 1.15f};
  const std::string name = "MarchPreview.Enemy" + std::to_string(i);
  return engine::RegisterPrefab(name, [i, name](engine::Transform* parent) {
    GameObject* root = StandIn(parent, name, colors[i % 3], -1.0f, heights[i % 3]);
    SetUpEnemyMover(root->AddComponent<game::GyroMoveController>(), nullptr);
    return root;
  });
}

void BuildMarchPreview(engine::Scene& scene) {
  auto& look = engine::RenderSettings::current();
  look.skyGradient = true;
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles(glm::vec3(50.0f, 30.0f, 0.0f));
  sun->AddComponent<engine::Light>();

  // The battle view of a level.
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform()->SetPosition(glm::vec3(0.0f, 1.25f, -4.3f));
  cam->transform()->LookAt(glm::vec3(0.0f, 1.05f, 0.0f));
  engine::Camera::AddMain(cam)->fieldOfView = 55.0f;

  March march = BuildMarch(scene);
  StandIn(nullptr, "Player", glm::vec4(0.25f, 0.45f, 0.85f, 1.0f), 1.0f, 1.0f)
      ->transform()
      ->SetPosition(glm::vec3(-0.62f, 0.0f, 0.0f));

  GameObject* hud = engine::NewUiObject("Hud");
  hud->AddComponent<engine::Canvas>();
  auto* director = hud->AddComponent<MarchPreviewDirector>();
  director->strip = BuildEnemyStrip(hud);
  director->queue = march.queue;
  director->finishLine = march.finishLine;
  for (int i = 0; i < 3; ++i) {
    GameObject* enemy = engine::Instantiate(
        StandInEnemy(i), march.spawnPoint->transform()->position(), glm::quat(1, 0, 0, 0));
    auto* mover = enemy->GetComponent<game::GyroMoveController>();
    mover->points = march.wanderPoints;
    mover->deadPoint = march.deathPoint;
    march.queue->enemies.push_back(mover);
    director->enemies.push_back(mover);
    director->strip->AddNewFace();
  }
}

}  // namespace

VORN_REGISTER_SCENE("MarchPreview", BuildMarchPreview)

}  // namespace content
