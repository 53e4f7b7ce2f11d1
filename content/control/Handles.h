#pragma once

namespace game {
class UI_Vorn_MainCanvas;
class Vorn_DollController;
}  // namespace game

namespace content {

// The player's controls on a fighter: five handles (head, both hands, both feet) hung on the
// limb targets as a template would carry them; at the first frame they move under the director's
// widget container and sit on their limbs. The director is told to follow the limbs. With
// --autoplay a pilot takes the player's place at these handles.
void AddLimbHandles(game::UI_Vorn_MainCanvas* director, game::Vorn_DollController* fighter);

// The pilot alone (AddLimbHandles adds it under --autoplay); tests and benchmarks use it.
void AddAutoplayPilot(game::UI_Vorn_MainCanvas* director);

}  // namespace content
