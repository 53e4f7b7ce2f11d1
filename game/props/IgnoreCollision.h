#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

// Two colliders that never collide with each other.
class IgnoreCollision : public engine::Component {
 public:
  engine::Ref<engine::Collider> MyCollider;
  engine::Ref<engine::Collider> OtherCollider;

  void Start() override;
};

}  // namespace game
