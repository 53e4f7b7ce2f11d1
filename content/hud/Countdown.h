#pragma once

namespace engine {
class GameObject;
}

namespace game {
class UI_Vorn_BeginFightPanel;
}

namespace content {

// The 3-2-1-Fight countdown: a panel over the whole canvas with four big graphics in its middle,
// each popping in on its own animator (assets anim/countdown.json and anim/countdown_fight.json).
// The panel starts hidden; the director's StartLevel shows it.
game::UI_Vorn_BeginFightPanel* BuildCountdown(engine::GameObject* canvas);

}  // namespace content
