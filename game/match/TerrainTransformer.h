#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

// One scrolling scenery piece: moves along Direction (its own axes) every physics step and
// jumps to the other end of [Min, Max] in world z when it leaves that band, so that a handful
// of pieces loop past endlessly. The pieces of a world are moved together, in the order they
// were enabled, just before the physics step: a level has about ninety of them. A headless run,
// which draws nothing, leaves them where they are.
class TerrainTransformer : public engine::Component {
 public:
  float Max = 0.0f;
  float Min = 0.0f;
  float Speed = 0.0f;
  glm::vec3 Direction{0.0f};

  // Halts the piece for good.
  void Stop();

  void OnEnable() override;
  void OnDisable() override;

  // One step of dt seconds; parentUnscaled says the parent (if any) has a unit scale.
  void Scroll(float dt, bool parentUnscaled);

 private:
  void Wrap(engine::Transform* t, glm::vec3 worldPosition) const;
};

}  // namespace game
