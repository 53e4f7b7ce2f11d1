// The CPU side of drawing a frame: what the renderer works out before it talks to GL (culling,
// grouping into instanced draws, depth sorting, blob shadows). Two fighters of the game and a
// ground, seen by a side-on camera as in a level.
#include <benchmark/benchmark.h>

#include "content/fighters/FighterBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

engine::Camera* BuildFightView() {
  engine::GameObject* ground = engine::NewGameObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
  engine::GameObject* look = engine::NewGameObject("GroundLook", ground->transform());
  look->transform()->SetLocalScale({40, 1, 40});
  auto* floor = engine::MeshRenderer::Add(look, engine::PrimitiveType::Box, glm::vec4(1.0f));
  floor->receiveShadows = true;
  floor->material->mainTexture = engine::Texture::Checker(
      64, 8, glm::vec4(0.78f, 0.8f, 0.84f, 1.0f), glm::vec4(0.64f, 0.67f, 0.72f, 1.0f));

  engine::GameObject* sun = engine::NewGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();

  content::FighterDesign player;
  player.name = "Player";
  content::FighterDesign enemy;
  enemy.name = "Enemy";
  engine::GameObject* a = content::BuildFighter(nullptr, player);
  a->transform()->SetPosition({-0.8f, 0, 0});
  a->transform()->SetEulerAngles({0, 90, 0});
  engine::GameObject* b = content::BuildFighter(nullptr, enemy);
  b->SetActive(true);
  b->transform()->SetPosition({0.8f, 0, 0});
  b->transform()->SetEulerAngles({0, -90, 0});

  engine::GameObject* cam = engine::NewGameObject("Camera");
  cam->transform()->SetPosition({0.0f, 1.4f, -5.5f});
  cam->transform()->SetEulerAngles({8.0f, 0.0f, 0.0f});
  return engine::Camera::AddMain(cam);
}

void BM_RenderFrameCpu(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  {
    engine::World world;
    engine::Camera* camera = BuildFightView();
    // Let the bodies settle into their guard, so the frame is a typical one.
    for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60.0);
    engine::DrawList list;
    for (auto _ : state) {
      engine::BuildDrawList(camera, list);
      benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["opaque"] = static_cast<double>(list.opaque.size());
    // The instanced draws the opaque items make: runs of items that draw together.
    int runs = 0;
    for (size_t i = 0; i < list.opaque.size(); ++i)
      if (i == 0 || !engine::DrawsTogether(list.opaque[i - 1], list.opaque[i])) ++runs;
    state.counters["opaqueDraws"] = runs;
    state.counters["shadows"] = static_cast<double>(list.shadows.size());
    state.counters["culled"] = list.culled;
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_RenderFrameCpu)->Unit(benchmark::kMicrosecond);

}  // namespace
