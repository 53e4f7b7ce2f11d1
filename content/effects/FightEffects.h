#pragma once

namespace engine {
struct Prefab;
}

namespace content {

// A burst where a blow lands, the same for a block, and the floating damage number.
const engine::Prefab* KnockEffectTemplate();
const engine::Prefab* BlockEffectTemplate();
const engine::Prefab* DamageNumberTemplate();

}  // namespace content
