#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
struct Prefab;
}  // namespace engine

namespace content {

// A burst where a blow lands, the same for a block, and the floating damage number.
const engine::Prefab* KnockEffectTemplate();
const engine::Prefab* BlockEffectTemplate();
const engine::Prefab* DamageNumberTemplate();
// A dull puff and a small "too slow", where the player's part touched the enemy too slowly to
// count as a blow (game::SlowBlowCue shows it).
const engine::Prefab* TooSlowCueTemplate();

// A finishing blow's effect: a hot glow on each striking part that swells, throbs and fades,
// then switches its object off. Shown by the fighter (its FatalFX) when the finish is chosen;
// it times itself in real time, so that the slow motion does not stretch it.
class FinishingGlow : public engine::Component {
 public:
  float lifetime = 2.2f;
  float size = 0.26f;

  // Adds a glow that rides the part.
  void Follow(engine::Transform* part);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Place();
  std::vector<engine::Ref<engine::GameObject>> parts_;
  std::vector<engine::Ref<engine::GameObject>> glows_;
  float age_ = 0.0f;
};

// The glow object for the given striking parts, under `parent`, switched off.
engine::GameObject* BuildFinishingGlow(engine::Transform* parent, const char* name,
                                       const std::vector<engine::Transform*>& parts);

}  // namespace content
