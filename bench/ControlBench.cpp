// How the player's controls feel, in numbers: the top speed a hand reaches when its handle is
// swiped across the whole screen, the physics steps a hand needs to close on a target moved 0.5
// away, and how many blows per minute the autoplay pilot lands on each enemy template. Each is
// a counter of a one-iteration benchmark; the time is only what the run cost.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchFight.h"

#include "content/fighters/FighterTemplates.h"
#include "engine/core/Input.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"

namespace {

using vorn_bench::Fight;

// The right hand's handle pulled across the whole screen width in `frames` frames, toward the
// enemy (a punch that ends on the enemy) or away from it (free air); the hand's top speed over
// the swipe and the half second after it, and how far the target went before the range stopped
// it.
void BM_HandTopSpeedOnAFullWidthSwipe(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const float direction = state.range(1) > 0 ? 1.0f : -1.0f;
  double topSpeed = 0.0;
  double targetTravel = 0.0;
  for (auto _ : state) {
    Fight fight(content::BrawlerTemplate(), 1, false);
    if (!fight.director || !fight.player || !fight.RunUntilFightBegins()) {
      state.SkipWithError("the level did not start a fight");
      return;
    }
    fight.Frame();
    game::UI_Vorn_Manipulator* handle = fight.HandleOf(fight.player->RHand);
    engine::Rigidbody* hand = fight.player->RHand.BoneRB.get();
    if (!handle || !hand) {
      state.SkipWithError("no right-hand handle");
      return;
    }
    const float width = static_cast<float>(engine::Screen::width());
    glm::vec2 p(handle->transform()->position());
    engine::Input::InjectPointerDown(p);
    fight.Frame();
    p.x += 12.0f * direction;  // past the drag threshold
    engine::Input::InjectPointerMove(p);
    fight.Frame();
    const glm::vec3 start = fight.player->RHand.Target->transform()->position();
    float best = 0.0f;
    for (int i = 0; i < frames + 30; ++i) {
      if (i < frames) {
        p.x += direction * width / static_cast<float>(frames);
        engine::Input::InjectPointerMove(p);
      } else if (i == frames) {
        engine::Input::InjectPointerUp(p);
      }
      fight.Frame();
      best = std::max(best, glm::length(hand->velocity()));
      if (i == frames - 1)
        targetTravel = std::abs(fight.player->RHand.Target->transform()->position().x - start.x);
    }
    topSpeed = best;
  }
  state.counters["handTopSpeed"] = topSpeed;
  state.counters["targetTravel"] = targetTravel;
}
BENCHMARK(BM_HandTopSpeedOnAFullWidthSwipe)
    ->ArgsProduct({{6, 12, 30}, {1, -1}})
    ->ArgNames({"frames", "towardEnemy"})
    ->Iterations(1);

// Physics steps until the right hand is within 0.1 of its target after one drag event moves the
// target 0.5 up, into free air (toward the enemy it would end inside the enemy's body).
void BM_HandStepsToCloseHalfAUnit(benchmark::State& state) {
  double steps = -1.0;
  for (auto _ : state) {
    Fight fight(content::BrawlerTemplate(), 1, false);
    if (!fight.director || !fight.player || !fight.RunUntilFightBegins()) {
      state.SkipWithError("the level did not start a fight");
      return;
    }
    for (int i = 0; i < 30; ++i) fight.Frame();  // let the hand settle on its guard
    game::UI_Vorn_Manipulator* handle = fight.HandleOf(fight.player->RHand);
    engine::Rigidbody* hand = fight.player->RHand.BoneRB.get();
    if (!handle || !hand) {
      state.SkipWithError("no right-hand handle");
      return;
    }
    glm::vec2 p(handle->transform()->position());
    engine::Input::InjectPointerDown(p);
    fight.Frame();
    p.x -= 12.0f;
    engine::Input::InjectPointerMove(p);
    fight.Frame();
    // 0.5 world units of target travel, in pixels of this screen.
    p.y += 0.5f * handle->screenHeight / (handle->w_height * 1.5f);
    engine::Input::InjectPointerMove(p);
    fight.Frame();
    engine::Transform* target = fight.player->RHand.Target->transform();
    const std::uint64_t from = engine::Time::fixedStepCount();
    while (engine::Time::fixedStepCount() - from < 500) {
      if (glm::distance(hand->position(), target->position()) <= 0.1f) {
        steps = static_cast<double>(engine::Time::fixedStepCount() - from);
        break;
      }
      fight.world.RunFrame(engine::Time::fixedDeltaTime());
    }
    engine::Input::InjectPointerUp(p);
    fight.Frame();
  }
  state.counters["steps"] = steps;  // -1: never within 0.1 in 500 steps
}
BENCHMARK(BM_HandStepsToCloseHalfAUnit)->Iterations(1);

// The pilot against one enemy template: blows landed per minute of fight over many seeded
// fights, each fight's rate on its own too, so that the spread shows. A fight lasts a few
// seconds and lands a handful of blows: a few seeds alone swing the figure by a third.
void PilotAgainst(benchmark::State& state, const engine::Prefab* enemy) {
  constexpr int kSeeds = 40;
  constexpr double kMaxSeconds = 120.0;
  double blows = 0.0;
  double fightSeconds = 0.0;
  double wins = 0.0;
  std::vector<double> rates;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      Fight fight(enemy, static_cast<std::uint64_t>(seed), true);
      if (!fight.director || !fight.pilot || !fight.RunUntilFightBegins()) {
        state.SkipWithError("the level did not start a fight with the pilot");
        return;
      }
      const double begun = engine::Time::time();
      while (!fight.director->result && engine::Time::time() - begun < kMaxSeconds) fight.Frame();
      const double seconds = engine::Time::time() - begun;
      fightSeconds += seconds;
      blows += fight.pilot->blowsLanded;
      if (seconds > 0.0) rates.push_back(fight.pilot->blowsLanded / (seconds / 60.0));
      const engine::Json& r = engine::RunReport::fields();
      if (r.contains("outcome") && r["outcome"] == "victory") wins += 1.0;
    }
  }
  state.counters["blowsPerMinute"] = fightSeconds > 0.0 ? blows / (fightSeconds / 60.0) : 0.0;
  state.counters["fightSeconds"] = fightSeconds / kSeeds;
  state.counters["wins"] = wins;
  if (rates.empty()) return;
  std::sort(rates.begin(), rates.end());
  auto at = [&rates](double q) {
    return rates[static_cast<size_t>(q * static_cast<double>(rates.size() - 1) + 0.5)];
  };
  double mean = 0.0;
  for (double r : rates) mean += r;
  mean /= static_cast<double>(rates.size());
  double var = 0.0;
  for (double r : rates) var += (r - mean) * (r - mean);
  const double n = static_cast<double>(rates.size());
  // Per fight: the median and quartiles, and the standard error of the mean rate.
  state.counters["bpmMedian"] = at(0.5);
  state.counters["bpmQ1"] = at(0.25);
  state.counters["bpmQ3"] = at(0.75);
  state.counters["bpmMeanStdErr"] = n > 1.0 ? std::sqrt(var / (n - 1.0) / n) : 0.0;
}
void BM_PilotBlowsPerMinute_Brawler(benchmark::State& s) {
  PilotAgainst(s, content::BrawlerTemplate());
}
void BM_PilotBlowsPerMinute_Striker(benchmark::State& s) {
  PilotAgainst(s, content::StrikerTemplate());
}
void BM_PilotBlowsPerMinute_Brute(benchmark::State& s) {
  PilotAgainst(s, content::BruteTemplate());
}
BENCHMARK(BM_PilotBlowsPerMinute_Brawler)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PilotBlowsPerMinute_Striker)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PilotBlowsPerMinute_Brute)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
