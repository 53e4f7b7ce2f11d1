// How often a flick lands, the way a hand makes one: the pointer goes down on a limb's handle,
// sweeps a given length toward the enemy's head (the hands and the head) or body (the feet) in a
// given time along a minimum-jerk curve (slow start, fast middle, slow end, as people point),
// and comes up. Everything goes through the real input path: injected pointer events, the
// canvas event system, the handle, the limb drive, the physics and the blow rules. A try lands
// when the enemy's health falls between the press and half a second after the release.
//
// Each case is one limb and one flick time; its tries are seeded fights, each against one of
// the three enemy templates in turn, begun at a seeded moment of the enemy's attacks. The
// counters are the land rate over all tries and per enemy template; the share of tries in which
// the limb touched the enemy at all ("touched", with its fastest touch "touchSpeed"), touched it
// without landing ("tooSlow") and showed the "too slow" cue ("cued"); the target's travel and
// the limb's top speed. The case of 0 ms makes no flick: what lands by itself in the same time.
//
//   vorn_bench --benchmark_filter=Flick

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchFight.h"
#include "content/fighters/FighterTemplates.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/Strike.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace {

using vorn_bench::Fight;

enum Limb { kFrontHand, kBackHand, kFrontFoot, kBackFoot, kHead, kLimbs };
const char* const kLimbNames[kLimbs] = {"frontHand", "backHand", "frontKick", "backKick", "head"};

// The near side of a fighter seen side-on is its right: the lead hand and foot.
game::BoneTargetInfo& LimbOf(game::Vorn_DollController& player, int limb) {
  switch (limb) {
    case kFrontHand:
      return player.RHand;
    case kBackHand:
      return player.LHand;
    case kFrontFoot:
      return player.RFoot;
    case kBackFoot:
      return player.LFoot;
    default:
      return player.head;
  }
}

// Minimum-jerk position along a reach, 0..1 over 0..1.
float MinimumJerk(float t) {
  return t * t * t * (10.0f + t * (-15.0f + 6.0f * t));
}

// 90 seeded tries a case; VORN_FLICK_TRIES asks for more where a close comparison needs them.
int Tries() {
  static const int tries = [] {
    const char* v = std::getenv("VORN_FLICK_TRIES");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 90;
  }();
  return tries;
}
constexpr int kTemplates = 3;

// Watches one limb's contacts with the enemy: whether it touched at all, and its fastest
// touch.
class ContactProbe : public engine::Component {
 public:
  engine::Ref<game::RagdollHandler> enemyBody;
  engine::Ref<engine::Rigidbody> body;
  bool touched = false;
  float fastest = 0.0f;
  void OnCollisionEnter(const engine::Collision& collision) override {
    const game::RagdollItem* struck = game::RagdollItem::StruckBy(collision);
    if (!struck || !enemyBody || struck->parent.get() != enemyBody.get() || !body) return;
    touched = true;
    fastest = std::max(fastest, glm::length(body->velocity()));
  }
};

struct TryResult {
  bool ran = false;
  bool landed = false;
  bool touchedSlowly = false;
  float travel = 0.0f;    // how far the target went, world units
  float topSpeed = 0.0f;  // the limb's top speed
  bool touched = false;
  float touchSpeed = 0.0f;  // the fastest touch, when it touched
  bool cued = false;        // the "too slow" cue showed
};

TryResult FlickOnce(int limb, float lengthPx, float seconds, int seed) {
  TryResult result;
  const engine::Prefab* enemies[kTemplates] = {
      content::BrawlerTemplate(), content::StrikerTemplate(), content::BruteTemplate()};
  Fight fight(enemies[seed % kTemplates], static_cast<std::uint64_t>(seed), false);
  if (!fight.director || !fight.player || !fight.RunUntilFightBegins()) return result;
  // A seeded moment of the enemy's attacks and sway.
  const int settle = engine::Random::Range(20, 80);
  for (int i = 0; i < settle; ++i) fight.Frame();

  game::Vorn_DollController* enemy = fight.director->enemyDollController();
  engine::Camera* camera = engine::Camera::main();
  game::BoneTargetInfo& info = LimbOf(*fight.player, limb);
  game::UI_Vorn_Manipulator* handle = fight.HandleOf(info);
  if (!enemy || !camera || !handle || !info.BoneRB) return result;
  const engine::Rigidbody* aimBody =
      (limb == kFrontFoot || limb == kBackFoot) ? enemy->MyBody.get() : enemy->MyHead.get();
  if (!aimBody) return result;

  const glm::vec2 grab =
      glm::vec2(handle->transform()->position()) +
      glm::vec2(engine::Random::Range(-5.0f, 5.0f), engine::Random::Range(-5.0f, 5.0f));
  const glm::vec2 aim(camera->WorldToScreenPoint(aimBody->position()));
  const float turn = glm::radians(engine::Random::Range(-8.0f, 8.0f));
  glm::vec2 dir = glm::normalize(aim - grab);
  dir = {dir.x * std::cos(turn) - dir.y * std::sin(turn),
         dir.x * std::sin(turn) + dir.y * std::cos(turn)};

  auto* probe = info.Bone->AddComponent<ContactProbe>();
  probe->enemyBody = enemy->GetComponent<game::RagdollHandler>();
  probe->body = info.BoneRB;
  const auto* cue = fight.player->GetComponent<game::SlowBlowCue>();
  const int cuesBefore = cue ? cue->shown() : 0;
  const float hpBefore = enemy->currentHP;
  const glm::vec3 targetFrom = info.Target->transform()->position();
  auto watch = [&] {
    if (enemy->currentHP < hpBefore) result.landed = true;
    result.topSpeed = std::max(result.topSpeed, glm::length(info.BoneRB->velocity()));
    result.travel =
        std::max(result.travel, glm::distance(info.Target->transform()->position(), targetFrom));
  };
  const int frames = static_cast<int>(std::lround(seconds / vorn_bench::kFrame));
  if (frames > 0) {
    engine::Input::InjectPointerDown(grab);
    fight.Frame();
    glm::vec2 at = grab;
    for (int i = 1; i <= frames; ++i) {
      at = grab + dir * lengthPx * MinimumJerk(static_cast<float>(i) / static_cast<float>(frames));
      engine::Input::InjectPointerMove(at);
      fight.Frame();
      watch();
    }
    engine::Input::InjectPointerUp(at);
  } else {
    // No flick: what lands by itself in the same window, the floor under every other figure.
    for (int i = 0; i < 11; ++i) {
      fight.Frame();
      watch();
    }
  }
  for (int i = 0; i < 30; ++i) {
    fight.Frame();
    watch();
  }
  result.cued = cue && cue->shown() > cuesBefore;
  result.touched = probe->touched;
  result.touchSpeed = probe->fastest;
  result.touchedSlowly = probe->touched && !result.landed;
  result.ran = true;
  return result;
}

void BM_Flick(benchmark::State& state) {
  const int limb = static_cast<int>(state.range(0));
  const float lengthPx = static_cast<float>(state.range(1));
  const float seconds = static_cast<float>(state.range(2)) / 1000.0f;
  std::array<int, kTemplates> landed{}, ran{};
  int slow = 0;
  double travel = 0.0, topSpeed = 0.0, touchSpeed = 0.0;
  int touched = 0, cued = 0;
  for (auto _ : state) {
    for (int seed = 1; seed <= Tries(); ++seed) {
      const TryResult r = FlickOnce(limb, lengthPx, seconds, seed);
      if (!r.ran) {
        state.SkipWithError("a try did not start a fight");
        return;
      }
      ++ran[static_cast<size_t>(seed % kTemplates)];
      if (r.landed) ++landed[static_cast<size_t>(seed % kTemplates)];
      if (r.touchedSlowly) ++slow;
      travel += r.travel;
      topSpeed += r.topSpeed;
      if (r.touched) ++touched, touchSpeed += r.touchSpeed;
      if (r.cued) ++cued;
    }
  }
  const int all = ran[0] + ran[1] + ran[2];
  state.counters["landRate"] = static_cast<double>(landed[0] + landed[1] + landed[2]) / all;
  state.counters["brawler"] = static_cast<double>(landed[0]) / ran[0];
  state.counters["striker"] = static_cast<double>(landed[1]) / ran[1];
  state.counters["brute"] = static_cast<double>(landed[2]) / ran[2];
  state.counters["tooSlow"] = static_cast<double>(slow) / all;
  state.counters["travel"] = travel / all;
  state.counters["topSpeed"] = topSpeed / all;
  state.counters["touched"] = static_cast<double>(touched) / all;
  state.counters["cued"] = static_cast<double>(cued) / all;
  state.counters["touchSpeed"] = touched ? touchSpeed / touched : 0.0;
  state.SetLabel(kLimbNames[limb]);
}
BENCHMARK(BM_Flick)
    ->ArgsProduct({{kFrontHand, kBackHand, kFrontFoot, kBackFoot, kHead},
                   {150},
                   {0, 80, 160, 320, 1000}})
    ->ArgNames({"limb", "px", "ms"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
