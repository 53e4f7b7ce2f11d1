#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

// A free-play doll: every physics step each limb is pulled toward its target by an impulse that
// grows with the square of the distance, with one step's gravity partly cancelled. Disabled is
// knocked out: the doll goes limp and nothing here brings it back.
class DollController : public engine::Component {
 public:
  // One driven limb (not the fighter's record of the same name).
  struct BoneTargetInfo {
    std::string Name;  // a label only
    engine::Ref<engine::GameObject> Bone;
    engine::Ref<engine::Rigidbody> BoneRB;  // filled from Bone at start
    engine::Ref<engine::GameObject> Target;
    float Force = 0.0f;
    bool UseAngles = false;  // copy the target's world rotation onto the limb
  };

  std::vector<BoneTargetInfo> Bones;
  // Whether a hard hit may knock the doll out (KillableCollider reads it).
  bool Killable = true;

  // The impulse for a limb `d` away from its target: d × force × |d| / 10 − g × (20 − |d|) / 20.
  static glm::vec3 Pull(const glm::vec3& d, float force, const glm::vec3& gravity);

  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
};

}  // namespace game
