#pragma once

namespace engine {
class GameObject;
}

namespace game {
class UI_PauseWindow;
}

namespace content {

// The pause overlay over the whole canvas: the fight dimmed, a rounded panel with "PAUSED",
// restart, sound and quit above the main "Resume" button; built hidden. With a parent for the
// button, also the small pause button the HUD shows in its corner (placed by the caller).
game::UI_PauseWindow* BuildPauseWindow(engine::GameObject* canvas,
                                       engine::GameObject* buttonParent = nullptr);

}  // namespace content
