#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Vorn_DollController;

// Leans a fighter's carried (kinematic) torso from the waist toward where its head is pulled,
// so that a head-butt reaches: the neck alone lets the head move a hand's breadth. The lean
// follows the head target's offset from its rest at no more than `maxRate` degrees a second, so
// a quick flick of the head swings the torso and the head hard while a slow push only tilts it.
// It works only while the fighter drives its limbs and the torso is carried; once the body goes
// limp it lets go.
class TorsoLean : public engine::Component {
 public:
  engine::Ref<Vorn_DollController> fighter;
  engine::Ref<engine::Rigidbody> torso;
  glm::vec3 waist{0.0f};  // the pivot, in the fighter root's frame
  float maxLean = 40.0f;  // degrees forward
  float maxBack = 10.0f;  // degrees backward
  float maxRate = 1400.0f;

  float lean() const { return lean_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  bool ready_ = false;
  glm::vec3 torsoRest_{0.0f};  // root frame
  glm::quat torsoRestRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 headRest_{0.0f};  // the head target's rest, root frame
  float lean_ = 0.0f;
};

}  // namespace game
