#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// One marker of the level strip, with its alternative looks. Every setter leaves exactly one
// look shown and sets the border and the two marks; each sets itself up on first use.
class UI_LevelViewItem : public engine::Component {
 public:
  engine::Ref<engine::GameObject> defaultView;
  engine::Ref<engine::GameObject> done;
  engine::Ref<engine::GameObject> fail;
  engine::Ref<engine::GameObject> boss;
  engine::Ref<engine::GameObject> current;
  engine::Ref<engine::GameObject> border;
  engine::Ref<engine::GameObject> doneMark;
  engine::Ref<engine::GameObject> failMark;
  std::vector<engine::Ref<engine::GameObject>> viewItems;

  void Init();
  void SetDefault();
  void SetCurrent();
  void SetFinal(bool victory, bool isBoss);
  void SetCurrentVictory(bool isBoss);
  void SetCurrentFail(bool isBoss);
  void SetBoss();
  void SetCurrentBoss();
  void SetDone();
  // Shows the done look over whatever is shown (for an animation event or a control).
  void OnDoneMark();

 private:
  void Show(const engine::Ref<engine::GameObject>& look, bool withBorder, bool withDone,
            bool withFail);
};

}  // namespace game
