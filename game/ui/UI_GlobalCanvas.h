#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class UI_LevelsViewPanel;

// The overlay that lives for the whole run beside the profile: the coin counter, the black
// cover shown while a scene loads, and the level panel with the current and next missions.
class UI_GlobalCanvas : public engine::Component {
 public:
  engine::Ref<engine::Text> moneyLabel;
  std::string moneyPostfix = "$";
  engine::Ref<engine::GameObject> BlackCanvas;
  engine::Ref<engine::GameObject> levelPanelGO;
  engine::Ref<engine::Image> currentMission;
  engine::Ref<engine::Image> nextMission;
  engine::Ref<UI_LevelsViewPanel> levelsPanel;

  // The coin counter from the profile.
  void UpdateUI();
  // The strip and the two mission icons from the campaign.
  void InitLevelPanel();

  void Start() override;
};

}  // namespace game
