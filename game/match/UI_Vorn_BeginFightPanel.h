#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// The 3-2-1-Fight countdown before the first fight. The countdown comes with the fight intro;
// until then Show() shows nothing and never calls EndAction.
class UI_Vorn_BeginFightPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> go_3, go_2, go_1, go_Fight;
  float timing = 0.5f;
  std::function<void()> EndAction;

  void Show() {}
};

}  // namespace game
