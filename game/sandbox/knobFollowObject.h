#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace game {

// Keeps a knob over its target on the screen. The knob is anchored at its parent's lower left;
// its anchored position is the target's screen point scaled to the parent's current size.
class knobFollowObject : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Target;

  void Start() override;
  // Once the camera is placed for the frame.
  void OnBeforeRender() override;

 private:
  engine::Ref<engine::RectTransform> rect_;
  glm::vec2 parentSize_{0.0f};
};

}  // namespace game
