#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// A finishing blow's effect: a hot glow on each striking part that swells, throbs and fades,
// then switches its object off. Shown by the fighter (its FatalFX) when the finish is chosen;
// it times itself in real time, so that the slow motion does not stretch it.
class FinishingGlow : public engine::Component {
 public:
  float lifetime = 2.2f;
  float size = 0.26f;

  // Adds `glow`, which then rides the part (and hangs under this object).
  void Follow(engine::Transform* part, engine::GameObject* glow);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Place();
  std::vector<engine::Ref<engine::GameObject>> parts_;
  std::vector<engine::Ref<engine::GameObject>> glows_;
  float age_ = 0.0f;
};

}  // namespace game
