// What a run costs before its fight: BM_Startup makes a world, builds a scene the way the
// headless program does (--headless --seed 3), runs its first frame and takes it down again,
// the work of `vorn --headless --frames 1` less the process's own start (loading libraries).
// Pictures and animation assets are made once a process and kept: "coldMs" is the first time
// the process built the scene, which paid for what it was the first to need; the time per
// iteration is the scene built with all that at hand. The launch scene asks for the level on
// its first frame and builds it on its second.

#include <chrono>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/HeadlessRun.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

void BM_Startup(benchmark::State& state, const char* scene, int frames) {
  static std::map<std::string, double> coldSeconds;
  engine::Log::SetConsoleEnabled(false);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vorn_bench::PrepareHeadlessRun();
    {
      engine::World world;
      if (!engine::SceneManager::LoadSceneImmediate(scene)) {
        state.SkipWithError("no such scene");
        break;
      }
      for (int i = 0; i < frames; ++i) world.RunFrame(1.0 / 60.0);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    coldSeconds.emplace(scene, wall);
    state.SetIterationTime(wall);
  }
  vorn_bench::EndHeadlessRun();
  if (auto it = coldSeconds.find(scene); it != coldSeconds.end())
    state.counters["coldMs"] = 1e3 * it->second;
}
BENCHMARK_CAPTURE(BM_Startup, Level_1_1, "Level_1_1", 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, Level_1_2, "Level_1_2", 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, Launch, "Launch", 2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
