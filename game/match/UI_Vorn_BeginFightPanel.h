#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

// The 3-2-1-Fight countdown before the first fight of a level: four graphics in turn, each for
// `timing` seconds of game time after a short pause, then the end action once and the panel
// hides. The end action therefore comes 0.2 s + 4 × timing after Show().
class UI_Vorn_BeginFightPanel : public engine::Component {
 public:
  static constexpr float kLeadIn = 0.2f;

  engine::Ref<engine::GameObject> go_3, go_2, go_1, go_Fight;
  float timing = 0.5f;
  // Set by the director at run time, not by the scene.
  std::function<void()> EndAction;

  // Shows the panel and starts the countdown (again from 3 if one is running).
  void Show();
  bool running() const { return countdown_.running(); }

  void Awake() override;

 private:
  engine::Routine Countdown();
  void HideGraphics();

  engine::RoutineHandle countdown_;
};

}  // namespace game
