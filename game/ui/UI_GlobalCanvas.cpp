/*
 * Fills the overlay's widgets from the profile and the campaign. Nothing here refreshes by itself:
 * whoever changes the coins or the mission calls UpdateUI or InitLevelPanel afterwards.
 */
#include "game/ui/UI_GlobalCanvas.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/ui/UI_LevelsViewPanel.h"

namespace game {

void UI_GlobalCanvas::Start() {
  if (levelPanelGO) levelPanelGO->SetActive(false);
  if (BlackCanvas) BlackCanvas->SetActive(true);
}

void UI_GlobalCanvas::UpdateUI() {
  const GameManager* gm = GameManager::Instance();
  if (!gm || !moneyLabel) return;
  // With the default postfix, 250 coins read "250$".
  moneyLabel->text = std::to_string(gm->playerData.coins) + moneyPostfix;
}

void UI_GlobalCanvas::InitLevelPanel() {
  const Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance();
  if (!loader) return;
  if (levelsPanel) levelsPanel->Init();
  // A missing mission leaves the icon as it was, so after the last mission the next icon is not
  // cleared.
  if (const Mission* m = loader->GetCurrentMissionData(); m && currentMission)
    currentMission->sprite = m->iconMission;
  if (const Mission* m = loader->NextMissionData(); m && nextMission)
    nextMission->sprite = m->iconMission;
}

}  // namespace game
