#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// The persistent overlay (money, level panel, black cover). Its panels come with the menus.
class UI_GlobalCanvas : public engine::Component {
 public:
  engine::Ref<engine::GameObject> levelPanelGO;
  engine::Ref<engine::GameObject> BlackCanvas;

  void InitLevelPanel() {}
};

}  // namespace game
