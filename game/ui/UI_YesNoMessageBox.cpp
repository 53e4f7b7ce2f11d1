#include "game/ui/UI_YesNoMessageBox.h"

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"

namespace game {

void UI_YesNoMessageBox::OpenMessageBox(std::function<void()> yesAction,
                                        std::function<void()> noAction) {
  actions_ = {std::move(yesAction), std::move(noAction)};
  if (yesButton) {
    yesButton->onClick.RemoveAllListeners();
    yesButton->onClick.AddListener([this] {
      // A copy: the action may open the box again with other actions.
      if (auto yes = actions_.yes) yes();
    });
  }
  if (noButton) {
    noButton->onClick.RemoveAllListeners();
    noButton->onClick.AddListener([this] {
      if (auto no = actions_.no) no();
    });
  }
  gameObject()->SetActive(true);
}

}  // namespace game
