#include "content/FightLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace content {

namespace {
constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
}  // namespace

int PlayerLayer() {
  engine::LayerMask::SetLayerName(kPlayerLayer, "Plr1");
  return kPlayerLayer;
}

int EnemyLayer() {
  engine::LayerMask::SetLayerName(kEnemyLayer, "Enemy");
  return kEnemyLayer;
}

void SetUpFightLayers() {
  // One rule for every fighter: its parts never touch one another. Its own limbs brushing its
  // body did nothing for a blow and kept most of its parts in the narrow phase every step.
  engine::Physics::IgnoreLayerCollision(PlayerLayer(), PlayerLayer(), true);
  engine::Physics::IgnoreLayerCollision(EnemyLayer(), EnemyLayer(), true);
  engine::Physics::IgnoreLayerCollision(PlayerLayer(), EnemyLayer(), false);
}

}  // namespace content
