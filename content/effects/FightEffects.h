#pragma once

#include <vector>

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

// A finishing blow's glow (game::FinishingGlow) on the given striking parts, under `parent`,
// switched off.
engine::GameObject* BuildFinishingGlow(engine::Transform* parent, const char* name,
                                       const std::vector<engine::Transform*>& parts);

}  // namespace content
