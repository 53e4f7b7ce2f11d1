#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// What the bonus and resurrection offers share: the refusal button held back for a while, and
// the way back when the advertisement asked for never comes on screen.
namespace offer {

// Hides the refusal, then shows it after `seconds` of game time, from a routine of the campaign
// loader (always active), so that hiding the window does not stop it; at once without one.
void DelayRefusal(const engine::Ref<engine::Button>& noThanks, float seconds);

// Started when the advertisement is asked for, on the window itself (hidden once the
// advertisement shows, which ends the watch): when the window is still up after `seconds` of
// real time, the game resumes, the refusal shows and the accept button comes back as soon as
// an advertisement is ready.
engine::Routine WatchForNoShow(engine::Ref<engine::GameObject> window,
                               engine::Ref<engine::Button> accept,
                               engine::Ref<engine::Button> noThanks, double seconds);

}  // namespace offer
}  // namespace game
