#pragma once

namespace engine {
class GameObject;
}

namespace game {
class FlickHint;
class UI_Vorn_Helper;
}  // namespace game

namespace content {

// The tutorial pointer: a bobbing arrow over a pulsing halo, animated by anim/tutorial_pointer.json
// (one state per button). Built hidden under the canvas; PointingWeapons/PointingDamage move it
// onto the shop's button. Either button may be given later through the helper's fields.
game::UI_Vorn_Helper* BuildTutorialPointer(engine::GameObject* canvas,
                                           engine::GameObject* damageButton = nullptr,
                                           engine::GameObject* weaponsButton = nullptr);

// The first-fight hint over the whole canvas: a drawn hand that presses the front hand's handle
// and flicks toward the enemy, with a ring where it presses and the trail of the flick. It lets
// every press through.
game::FlickHint* BuildFlickHint(engine::GameObject* canvas);

}  // namespace content
