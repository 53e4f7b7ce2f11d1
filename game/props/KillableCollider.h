#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
struct Prefab;
}

namespace game {

class DollController;

// On a part of a free-play doll: a hard enough hit from a fatal layer knocks the doll out and
// puts one of the effects at the point of impact, a little toward the camera.
class KillableCollider : public engine::Component {
 public:
  engine::Ref<DollController> MyDollController;
  int FatalLayers = 0;  // layer mask
  std::vector<const engine::Prefab*> FXs;

  // A hit must be faster than this, relative to the other body (units per second).
  static constexpr float kMinSpeed = 1.0f;

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
