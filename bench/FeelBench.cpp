// How a fighter's limbs answer the drive, as counters: physics steps for a hand to come within
// 0.1 of a target moved 0.5 (straight up from the guard), and the top speed of a hand whose
// target is thrown a full drag forward. The time per iteration is the cost of that whole
// exercise (settling included) on one fighter.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "content/FightLayers.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_DollController.h"

namespace {

struct Feel {
  int stepsToTarget = 0;
  float swingSpeed = 0.0f;
};

Feel MeasureOnce() {
  engine::World world;
  content::SetUpFightLayers();
  engine::GameObject* ground = engine::NewGameObject("Ground");
  ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20.0f, 1.0f, 20.0f));
  auto* fighter = engine::Instantiate(content::PlayerFighterTemplate())
                      ->GetComponent<game::Vorn_DollController>();
  const float step = engine::Time::fixedDeltaTime();
  for (int i = 0; i < 50; ++i) world.RunFrame(step);  // into the guard

  game::BoneTargetInfo& hand = fighter->RHand;
  engine::Transform* target = hand.Target->transform();
  const glm::vec3 rest = target->position();
  auto gap = [&] { return glm::length(target->position() - hand.BoneRB->position()); };

  Feel feel;
  target->SetPosition(rest + glm::vec3(0.0f, 0.5f, 0.0f));
  while (gap() > 0.1f && feel.stepsToTarget < 500) {
    world.RunFrame(step);
    ++feel.stepsToTarget;
  }
  target->SetPosition(rest);
  for (int i = 0; i < 50; ++i) world.RunFrame(step);
  target->SetPosition(rest + fighter->transform()->forward() * 1.1f + glm::vec3(0, 0.2f, 0));
  for (int i = 0; i < 15; ++i) {
    world.RunFrame(step);
    feel.swingSpeed = std::max(feel.swingSpeed, glm::length(hand.BoneRB->velocity()));
  }
  return feel;
}

void BM_HandFeel(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  Feel feel;
  for (auto _ : state) {
    feel = MeasureOnce();
    benchmark::DoNotOptimize(feel);
  }
  state.counters["stepsToTarget"] = feel.stepsToTarget;
  state.counters["swingTopSpeed"] = feel.swingSpeed;
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_HandFeel)->Unit(benchmark::kMillisecond);

}  // namespace
