#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace game {

// Reloads the active scene when restartKey goes down; with none it never does.
class Restart : public engine::Component {
 public:
  engine::KeyCode restartKey = engine::KeyCode::None;

  void Update() override;
};

}  // namespace game
