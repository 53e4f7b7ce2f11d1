#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {
class EnemiesSliderCanvas;
}

namespace content {

// The upcoming-enemy strip for the fight HUD: a row of faces (one per enemy, added by the
// director), the current one framed, beaten ones crossed out with a skull, and a progress bar
// under the row that fills with the share of enemies beaten. Placed at anchor/position of the
// parent's rectangle; width is the bar's and the row's.
game::EnemiesSliderCanvas* BuildEnemyStrip(engine::GameObject* parent,
                                           glm::vec2 anchor = {0.5f, 1.0f},
                                           glm::vec2 position = {0.0f, -290.0f},
                                           float width = 620.0f);

// One face of the strip.
const engine::Prefab* EnemyFaceTemplate();

}  // namespace content
