#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace game {

// A developer convenience: asks for a window of width × height at start, and reloads the scene
// on restartKey. Headless runs keep their size.
class FixResolution : public engine::Component {
 public:
  int height = 1280;
  int width = 1024;
  engine::KeyCode restartKey = engine::KeyCode::None;

  void Start() override;
  void Update() override;
};

}  // namespace game
