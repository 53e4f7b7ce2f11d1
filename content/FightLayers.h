#pragma once

namespace content {

// The fight's physics layers: the player's fighter on "Plr1", enemies on "Enemy". Enemies do
// not collide with each other: the queued ones and a fallen body share the spawn point.
// Names are process-wide, the collision matrix belongs to the world, so every fight scene
// calls this.
void SetUpFightLayers();
int PlayerLayer();
int EnemyLayer();

}  // namespace content
