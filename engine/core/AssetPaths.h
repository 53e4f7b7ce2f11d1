#pragma once
// Where the game's data lives, found at run time so that a moved or installed build still
// finds it: $VORN_ASSETS_DIR, then `assets/` beside the executable, then the install prefix's
// `share/vorn/assets`, then the source tree of a development build. Fonts likewise from
// $VORN_FONT_DIR, then the installed data folder, then the system's DejaVu folder.

#include <string>

namespace engine {

// The assets folder (no trailing slash). Empty when none of the places holds one; the first
// call logs which folder was chosen, or that none was found.
const std::string& AssetsDir();

// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
const std::string& FontsDir();

// Forgets the folders found, so that a test can change the environment and look again.
void ResetAssetPathsForTesting();

}  // namespace engine
