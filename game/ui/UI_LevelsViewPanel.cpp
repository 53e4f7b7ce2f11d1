/*
 * Dresses the row of level markers from the campaign loader's current level, and leaves it as it
 * is when there is no loader.
 */
#include "game/ui/UI_LevelsViewPanel.h"

#include "game/campaign/Vorn_SceneLoader.h"
#include "game/ui/UI_LevelViewItem.h"

namespace game {

// With five markers and c = 2, markers 0 and 1 turn done, 2 current, 3 default and 4 boss; with c
// = 5 or more none is current and the last keeps the boss look.
void UI_LevelsViewPanel::Walk(int c, const bool* finalVictory) {
  const int n = static_cast<int>(ui_levels.size());
  for (int i = 0; i < n; ++i) {
    UI_LevelViewItem* item = ui_levels[static_cast<size_t>(i)].get();
    if (!item) continue;
    // Later steps override earlier ones for the same marker.
    if (i < c) item->SetDone();
    if (i == n - 1) item->SetBoss();
    if (i == c) {
      if (finalVictory)
        item->SetFinal(*finalVictory, c == n - 1);
      else if (c == n - 1)
        item->SetCurrentBoss();
      else
        item->SetCurrent();
    }
    if (i > c && i != n - 1) item->SetDefault();
  }
}

void UI_LevelsViewPanel::Init() {
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) Walk(loader->currentLevel, nullptr);
}

void UI_LevelsViewPanel::InitFinal(bool victory) {
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) Walk(loader->currentLevel, &victory);
}

}  // namespace game
