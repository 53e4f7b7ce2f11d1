#pragma once

// A level with one enemy, for the benchmarks that play the player's side: the level builds its
// handles on the player and, with autoplay, the pilot. Frames run at 60 a second.

#include <cstdint>

#include "content/scenes/LevelScene.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/pilot/AutoplayPilot.h"

namespace vorn_bench {

constexpr double kFrame = 1.0 / 60.0;

class Fight {
 public:
  Fight(const engine::Prefab* enemy, std::uint64_t seed, bool autoplay) {
    engine::Log::SetConsoleEnabled(false);
    engine::Prefs::OpenInMemory();
    engine::Input::Reset();
    engine::Random::InitState(seed);
    engine::Screen::SetResolution(540, 960);
    engine::CommandLine::Clear();
    if (autoplay) engine::CommandLine::Set("autoplay");
    engine::RunReport::Clear();
    engine::SceneManager::Register("bench.Fight", [enemy](engine::Scene& scene) {
      content::BuildLevelScene(scene, {1, {enemy}});
    });
    engine::SceneManager::LoadSceneImmediate("bench.Fight");
    director = game::UI_Vorn_MainCanvas::Instance();
    player = director ? director->playerDollController.get() : nullptr;
    if (engine::GameObject* go = engine::GameObject::Find("AutoplayPilot"))
      pilot = go->GetComponent<game::AutoplayPilot>();
  }
  ~Fight() {
    engine::CommandLine::Clear();
    engine::Log::SetConsoleEnabled(true);
  }
  Fight(const Fight&) = delete;
  Fight& operator=(const Fight&) = delete;

  void Frame() { world.RunFrame(kFrame); }
  // Runs until the fight has begun and the handles are up; false when it never does.
  bool RunUntilFightBegins() {
    for (int i = 0; i < 60 * 10; ++i) {
      Frame();
      if (director->fightBegin && director->WidgetsContainer &&
          director->WidgetsContainer->activeInHierarchy())
        return true;
    }
    return false;
  }
  game::UI_Vorn_Manipulator* HandleOf(const game::BoneTargetInfo& limb) const {
    for (const auto& m : director->widgets)
      if (m && m->targetGO.get() == limb.Target.get()) return m.get();
    return nullptr;
  }

  engine::World world;
  game::UI_Vorn_MainCanvas* director = nullptr;
  game::Vorn_DollController* player = nullptr;
  game::AutoplayPilot* pilot = nullptr;
};

}  // namespace vorn_bench
