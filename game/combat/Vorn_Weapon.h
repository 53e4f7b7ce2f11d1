#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class RagdollHandler;

// A held weapon: a fast contact with the other fighter's part deals the holder's damage times
// the weapon's multiplier, whatever the weapon's speed.
class Vorn_Weapon : public engine::Component {
 public:
  engine::Ref<RagdollHandler> parent;
  float damageModificator = 1.0f;
  engine::Ref<engine::Rigidbody> rigidbody;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
