#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

// A confirmation box with a yes and a no button. It never hides itself: the callbacks do.
class UI_YesNoMessageBox : public engine::Component {
 public:
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;

  void OpenMessageBox(std::function<void()> yesAction, std::function<void()> noAction);

 private:
  struct Actions {
    std::function<void()> yes;
    std::function<void()> no;
  };
  Actions actions_;
};

}  // namespace game
