#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

// After a defeat: back into the same fight for watching a rewarded advertisement.
class UI_ResurrectionWindow : public engine::Component {
 public:
  static constexpr double kNoShowSeconds = 3.0;

  engine::Ref<engine::Button> resurrectionButton;
  engine::Ref<engine::Button> noThanksButton;
  float timeWaitActivate_Nothanks = 2.0f;

  void Open();
  void OnResurrection();
  void OnNoAD();

  void Awake() override;
};

}  // namespace game
