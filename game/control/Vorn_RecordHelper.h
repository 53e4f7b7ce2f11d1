#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UI_Vorn_Manipulator;

// For recording scenes: glues each handle's target to the limb the handle follows, every frame,
// so that a recorded pose starts from where the limbs really are.
class Vorn_RecordHelper : public engine::Component {
 public:
  std::vector<engine::Ref<UI_Vorn_Manipulator>> manipulators;

  void Start() override;
  void Update() override;
};

}  // namespace game
