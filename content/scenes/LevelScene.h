#pragma once

#include <vector>

namespace engine {
class Scene;
struct Prefab;
}  // namespace engine

namespace content {

// What differs between level scenes: how many enemies, drawn from which templates, and how
// much scenery lines the road.
struct LevelSetup {
  int enemiesCount = 1;
  std::vector<const engine::Prefab*> enemies;
  int trees = 44;
  int rocks = 18;
};

// A level scene: ground and sky, a side-on camera, the player's fighter on the left facing
// right, the spawn, wander and death points on the right, the HUD, and the director with every
// reference it needs.
void BuildLevelScene(engine::Scene& scene, const LevelSetup& level);

}  // namespace content
