#pragma once

namespace content {

// The card the window shows while the first scene is being made: the sky and the game's name.
// Builds a screen canvas in the current world's active scene.
void BuildTitleCard();

}  // namespace content
