#pragma once

namespace engine {
class GameObject;
}
namespace game {
class UI_GlobalCanvas;
class UI_LevelsViewPanel;
}  // namespace game

namespace content {

// The overlay that lives through the whole run, over every level's HUD: the coin counter top
// right, the level panel (current mission's badge, the strip of five markers, the next
// mission's badge) and the black cover on top of everything. Built under parent.
game::UI_GlobalCanvas* BuildGlobalCanvas(engine::GameObject* parent);

// A strip of five level markers (the last the boss) under parent, centred on it.
game::UI_LevelsViewPanel* BuildLevelStrip(engine::GameObject* parent);

}  // namespace content
