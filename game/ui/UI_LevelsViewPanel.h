#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UI_LevelViewItem;

// The strip of level markers of the current mission; the last marker always stands for the
// boss. It keeps its own number of markers, whatever the mission's length.
class UI_LevelsViewPanel : public engine::Component {
 public:
  std::vector<engine::Ref<UI_LevelViewItem>> ui_levels;

  // The strip before a fight.
  void Init();
  // The strip in the result window: the current marker shows how the level ended.
  void InitFinal(bool victory);

  // The walk itself, for a current level c; final: nothing, or the outcome.
  void Walk(int c, const bool* finalVictory);
};

}  // namespace game
