// What a level costs. BM_LevelFrame plays a campaign level with the autoplay pilot and a fixed
// seed, headless, from its first frame to its outcome, and reports the time of a frame and of
// 20 ms of play (one physics step's worth). BM_Fighters steps the game's own fighters standing
// on the level's ground: live ones in their guard with the drive on, or corpses that have gone
// limp, frozen at the hips and settled. The level's cost per step set beside the two-fighter
// step says how much the level adds to the fighters themselves.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/HeadlessRun.h"

#include "content/FightLayers.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Display.h"
#include "engine/render/RenderSystem.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/GyroMoveController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kStep = 0.02;
constexpr double kLevelLimitSeconds = 120.0;

// This thread's processor time: on a shared machine the wall clock also counts the time others
// held the core.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

bool OutcomeReached() {
  const engine::Json& f = engine::RunReport::fields();
  auto it = f.find("outcome");
  return it != f.end() && !it->is_null();
}

// The level as the headless program plays it: --autoplay --until-outcome --seed 3.
void PrepareLevelRun() {
  vorn_bench::PrepareHeadlessRun({"autoplay", "until-outcome"});
}

// Loads the level into the world made after PrepareLevelRun; false, with the benchmark skipped,
// when there is no such scene.
bool LoadLevel(benchmark::State& state, const char* scene) {
  if (engine::SceneManager::LoadSceneImmediate(scene)) return true;
  state.SkipWithError("no such scene");
  return false;
}

// Until the outcome, or the time limit of a level that never ends.
bool LevelPlaying() {
  return !OutcomeReached() && engine::Time::time() < kLevelLimitSeconds;
}

void BM_LevelFrame(benchmark::State& state, const char* scene) {
  engine::Log::SetConsoleEnabled(false);
  double seconds = 0.0, cpuSeconds = 0.0, simSeconds = 0.0;
  std::int64_t frames = 0;
  int bodies = 0, sleeping = 0;
  for (auto _ : state) {
    PrepareLevelRun();
    engine::World world;
    if (!LoadLevel(state, scene)) break;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    std::int64_t n = 0;
    while (LevelPlaying()) {
      world.RunFrame(kFrame);
      ++n;
    }
    cpuSeconds += ThreadCpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    seconds += wall;
    simSeconds += engine::Time::time();
    frames += n;
    bodies = engine::Physics::bodyCount();
    sleeping = engine::Physics::sleepingBodyCount();
  }
  vorn_bench::EndHeadlessRun();
  if (frames == 0) return;
  state.counters["usPerFrame"] = 1e6 * seconds / static_cast<double>(frames);
  state.counters["cpuUsPerFrame"] = 1e6 * cpuSeconds / static_cast<double>(frames);
  state.counters["usPerStep"] = 1e6 * seconds * kStep / simSeconds;
  state.counters["cpuUsPerStep"] = 1e6 * cpuSeconds * kStep / simSeconds;
  state.counters["xRealTime"] = simSeconds / seconds;
  state.counters["bodies"] = bodies;
  state.counters["sleeping"] = sleeping;
}
BENCHMARK_CAPTURE(BM_LevelFrame, Level_1_1, "Level_1_1")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_LevelFrame, Level_1_2, "Level_1_2")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Where a level's time goes, by what is happening: the countdown, a fight with only the two
// fighters in the world, the seconds after a death (a corpse thrown, the next enemy carried in),
// and a fight with corpses lying about. Same run as BM_LevelFrame; each counter is the playing
// thread's processor time per 20 ms of play in that part, and "<part>Seconds" how much play it
// had. Set beside BM_Fighters/live:2 it shows what fighting costs against standing in guard.
void BM_LevelParts(benchmark::State& state, const char* scene) {
  constexpr double kAfterDeathSeconds = 2.5;
  enum Part { kCountdown, kFight, kAfterDeath, kFightAmongCorpses, kParts };
  static constexpr const char* kNames[kParts] = {"countdown", "fight", "afterDeath",
                                                 "fightAmongCorpses"};
  engine::Log::SetConsoleEnabled(false);
  double cpu[kParts] = {}, play[kParts] = {};
  for (auto _ : state) {
    PrepareLevelRun();
    engine::World world;
    if (!LoadLevel(state, scene)) break;
    double lastDeath = -1e9;
    int defeated = 0;
    while (LevelPlaying()) {
      const game::UI_Vorn_MainCanvas* director = game::UI_Vorn_MainCanvas::Instance();
      Part part = kFight;
      if (!director || !director->fightBegin)
        part = kCountdown;
      else if (engine::Time::time() - lastDeath < kAfterDeathSeconds)
        part = kAfterDeath;
      else if (defeated > 0)  // a beaten enemy's body stays where it fell
        part = kFightAmongCorpses;
      const double before = engine::Time::time();
      const double cpuBefore = ThreadCpuSeconds();
      world.RunFrame(kFrame);
      cpu[part] += ThreadCpuSeconds() - cpuBefore;
      play[part] += engine::Time::time() - before;
      const engine::Json& f = engine::RunReport::fields();
      if (auto it = f.find("enemiesDefeated");
          it != f.end() && it->is_number_integer() && it->get<int>() > defeated) {
        defeated = it->get<int>();
        lastDeath = engine::Time::time();
      }
    }
  }
  vorn_bench::EndHeadlessRun();
  const double runs = static_cast<double>(state.iterations());
  for (int i = 0; i < kParts; ++i) {
    if (play[i] <= 0.0) continue;
    state.counters[kNames[i]] = 1e6 * cpu[i] * kStep / play[i];
    state.counters[std::string(kNames[i]) + "Seconds"] = play[i] / runs;
  }
}
BENCHMARK_CAPTURE(BM_LevelParts, Level_1_1, "Level_1_1")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_LevelParts, Level_1_2, "Level_1_2")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// A level's HUD in the middle of the fight: what the canvas does each frame before it draws,
// laying out every root canvas and collecting what is drawn, back to front.
void BM_HudLayout(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  PrepareLevelRun();
  {
    engine::World world;
    if (!engine::SceneManager::LoadSceneImmediate("Level_1_2")) {
      state.SkipWithError("no such scene");
    } else {
      game::UI_Vorn_MainCanvas* director = game::UI_Vorn_MainCanvas::Instance();
      for (int i = 0; i < 60 * 10 && director && !director->fightBegin; ++i) world.RunFrame(kFrame);
      for (int i = 0; i < 30; ++i) world.RunFrame(kFrame);
      engine::CanvasSystem& canvas = world.System<engine::CanvasSystem>();
      std::size_t elements = 0;
      for (auto _ : state) {
        canvas.UpdateLayout();
        elements = canvas.CollectElements().size();
        benchmark::DoNotOptimize(elements);
      }
      state.counters["elements"] = static_cast<double>(elements);
    }
  }
  vorn_bench::EndHeadlessRun();
}
BENCHMARK(BM_HudLayout)->Unit(benchmark::kMicrosecond);

// A level's frame drawn for real: the 3D scene and the HUD submitted to GL and shown, in an
// offscreen context of the default window's size, with the multisampling set by the argument.
// Real time: a software renderer draws on threads of its own.
void BM_LevelRender(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  engine::Log::SetConsoleEnabled(false);
  PrepareLevelRun();
  engine::Application::SetHeadless(false);
  engine::Settings::OpenInMemory();
  engine::Settings::SetString("graphics.msaa",
                              samples == 0 ? "off" : std::to_string(samples) + "x");
  engine::DisplayOptions options;
  options.offscreen = !engine::Display::WindowSystemAvailable();
  options.vsync = false;
  options.reportPause = false;
  std::string error;
  std::unique_ptr<engine::Display> display = engine::Display::Open(options, &error);
  if (!display) {
    state.SkipWithError(("skipped, no GL context: " + error).c_str());
    vorn_bench::EndHeadlessRun();
    return;
  }
  {
    engine::World world;
    if (!display->InstallRenderer(world, &error)) {
      state.SkipWithError(("skipped, no renderer: " + error).c_str());
    } else if (!engine::SceneManager::LoadSceneImmediate("Level_1_2")) {
      state.SkipWithError("no such scene");
    } else {
      game::UI_Vorn_MainCanvas* director = game::UI_Vorn_MainCanvas::Instance();
      for (int i = 0; i < 60 * 10 && director && !director->fightBegin; ++i) world.RunFrame(kFrame);
      for (int i = 0; i < 30; ++i) world.RunFrame(kFrame);
      engine::RenderSystem& render = world.System<engine::RenderSystem>();
      engine::CanvasSystem& canvas = world.System<engine::CanvasSystem>();
      for (auto _ : state) {
        render.Render();
        canvas.Render();
        display->Present();
      }
      state.counters["drawCalls"] = render.stats().drawCalls;
      state.counters["triangles"] = render.stats().triangles;
      state.counters["shadows"] = render.stats().shadows;
      state.counters["samples"] = render.samples();
    }
  }
  display.reset();
  engine::Settings::OpenInMemory();
  vorn_bench::EndHeadlessRun();
}
BENCHMARK(BM_LevelRender)
    ->ArgName("msaa")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// N fighters in a row on a ground, far enough apart never to touch.
std::vector<game::Vorn_DollController*> BuildRow(int count) {
  engine::GameObject* ground = engine::NewGameObject("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
  std::vector<game::Vorn_DollController*> fighters;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* root = engine::Instantiate(content::PlayerFighterTemplate());
    root->transform()->SetPosition({2.5f * static_cast<float>(i) - 9.0f, 0, 0});
    fighters.push_back(root->GetComponent<game::Vorn_DollController>());
  }
  return fighters;
}

// What a corpse of the level goes through: limp, carried a while, frozen at the hips.
void MakeCorpse(game::Vorn_DollController* fighter, engine::World& world) {
  fighter->SetEnabled(false);
  auto* ragdoll = fighter->GetComponent<game::RagdollHandler>();
  if (ragdoll) ragdoll->ActivateRagdoll();
  for (int i = 0; i < 150; ++i) world.RunFrame(kStep);
  if (ragdoll && !ragdoll->ragdoll.empty() && ragdoll->ragdoll[0])
    ragdoll->ragdoll[0]->SetIsKinematic(true);
}

void BM_Fighters(benchmark::State& state) {
  const int live = static_cast<int>(state.range(0));
  const int corpses = static_cast<int>(state.range(1));
  engine::Log::SetConsoleEnabled(false);
  {
    engine::World world;
    content::SetUpFightLayers();
    std::vector<game::Vorn_DollController*> all = BuildRow(live + corpses);
    for (int i = live; i < live + corpses; ++i) MakeCorpse(all[static_cast<size_t>(i)], world);
    // Let the living settle into their guard and the dead go to sleep.
    for (int i = 0; i < 400; ++i) world.RunFrame(kStep);
    for (auto _ : state) world.RunFrame(kStep);
    state.counters["bodies"] = engine::Physics::bodyCount();
    state.counters["sleeping"] = engine::Physics::sleepingBodyCount();
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_Fighters)
    ->ArgNames({"live", "corpses"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({0, 8})
    ->Args({2, 2})
    ->Unit(benchmark::kMicrosecond);

// A corpse's first seconds, from the killing blow to the freeze at the hips and a while after:
// an enemy fights a second on the level's ground, is killed, carried off and thrown as a
// finishing blow throws it. Reports the physics time of a step over those seconds and how long
// the body took to lie asleep.
void BM_CorpseFirstSeconds(benchmark::State& state) {
  struct Throw {
    glm::vec3 push;  // forward, up
    bool head;
  };
  const Throw throws[] = {
      {{0.0f, 0.0f, 0.0f}, false},      // the death's own push
      {{100.0f, 40.0f, 0.0f}, false},   // the body forward and up
      {{300.0f, -150.0f, 0.0f}, true},  // the head down and forward
  };
  const Throw& t = throws[state.range(0)];
  constexpr int kSteps = 200;  // 4 s: past the freeze
  engine::Log::SetConsoleEnabled(false);
  double cpuSeconds = 0.0;
  std::int64_t steps = 0;
  double asleepAfter = 0.0;
  for (auto _ : state) {
    engine::World world;
    content::SetUpFightLayers();
    engine::GameObject* ground = engine::NewGameObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    engine::GameObject* root = engine::Instantiate(content::BrawlerTemplate());
    auto* fighter = root->GetComponent<game::Vorn_DollController>();
    auto* body = root->GetComponent<game::RagdollHandler>();
    auto* mover = root->GetComponent<game::GyroMoveController>();
    root->SetActive(true);
    fighter->SetEnabled(true);
    for (int i = 0; i < 50; ++i) world.RunFrame(kStep);
    engine::GameObject* deadPoint = engine::NewGameObject("DeadPoint");
    deadPoint->transform()->SetPosition(root->transform()->position() + glm::vec3(3.6f, 0, -2.5f));
    mover->deadPoint = deadPoint;
    fighter->Die();
    mover->Die();
    engine::Rigidbody* part = t.head ? fighter->MyHead.get() : fighter->MyBody.get();
    part->AddForce(t.push.x * root->transform()->forward() + glm::vec3(0.0f, t.push.y, 0.0f),
                   engine::ForceMode::VelocityChange);
    int awakeSteps = 0;
    const double cpuStart = ThreadCpuSeconds();
    for (int i = 0; i < kSteps; ++i) {
      world.RunFrame(kStep);
      if (engine::Physics::sleepingBodyCount() + 1 < static_cast<int>(body->ragdoll.size()))
        awakeSteps = i + 1;
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    state.SetIterationTime(cpu);
    cpuSeconds += cpu;
    steps += kSteps;
    asleepAfter += awakeSteps * kStep;
  }
  engine::Log::SetConsoleEnabled(true);
  if (steps == 0) return;
  state.counters["cpuUsPerStep"] = 1e6 * cpuSeconds / static_cast<double>(steps);
  state.counters["asleepAfterSeconds"] = asleepAfter / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CorpseFirstSeconds)
    ->ArgName("throw")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
