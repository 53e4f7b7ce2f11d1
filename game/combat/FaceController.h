#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

// The fighter's facial reactions: each one sets a parameter of the face rig's controller.
// Virtual so that a fight can be watched without a face rig.
class FaceController : public engine::Component {
 public:
  engine::Ref<engine::Animator> faceAnimator;

  virtual void StartFight();
  virtual void OnSmile();
  virtual void OnAngry();
  virtual void OnKnockout();
  virtual void OnFright();
  virtual void OnContinueFight();
};

}  // namespace game
