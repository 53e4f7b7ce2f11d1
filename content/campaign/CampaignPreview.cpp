// Still pictures of the campaign's overlay over a level, for looking at it without playing to
// that point: the level panel as it stands over the shop before a fight (mission 1 with two
// levels won; and at its boss), and the black cover of a level load.
#include <string>

#include "content/Registry.h"
#include "content/campaign/CampaignData.h"
#include "content/campaign/GlobalCanvas.h"
#include "content/fighters/FighterTemplates.h"
#include "content/scenes/LevelScene.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "game/ui/UI_LevelsViewPanel.h"

namespace content {
namespace {

// Holds the overlay in one pose: the fight's HUD away, as while the shop is up.
class OverlayPose : public engine::Component {
 public:
  engine::Ref<game::UI_GlobalCanvas> overlay;
  int currentLevel = 0;
  bool cover = false;

  void LateUpdate() override {
    if (game::UI_Vorn_MainCanvas* d = game::UI_Vorn_MainCanvas::Instance()) {
      if (d->InfoCanvas) d->InfoCanvas->SetActive(false);
      if (d->beginFightPanel) d->beginFightPanel->gameObject()->SetActive(false);
    }
    if (!overlay) return;
    if (overlay->levelPanelGO) overlay->levelPanelGO->SetActive(!cover);
    if (overlay->BlackCanvas) overlay->BlackCanvas->SetActive(cover);
    if (overlay->levelsPanel) overlay->levelsPanel->Walk(currentLevel, nullptr);
  }
};

void BuildPreview(engine::Scene& scene, int currentLevel, int mission, bool cover) {
  LevelSetup level;
  level.enemiesCount = 2;
  level.enemies = {BrawlerTemplate(), StrikerTemplate()};
  BuildLevelScene(scene, level);
  game::UI_GlobalCanvas* overlay = BuildGlobalCanvas(nullptr);
  if (overlay->moneyLabel) overlay->moneyLabel->text = "340" + overlay->moneyPostfix;
  if (const CampaignData* campaign = GameCampaign(); campaign && !campaign->missions.empty()) {
    const auto& missions = campaign->missions;
    const size_t here = static_cast<size_t>(mission) % missions.size();
    overlay->currentMission->sprite = missions[here].iconMission;
    overlay->nextMission->sprite = missions[(here + 1) % missions.size()].iconMission;
  }
  auto* pose = overlay->gameObject()->AddComponent<OverlayPose>();
  pose->overlay = overlay;
  pose->currentLevel = currentLevel;
  pose->cover = cover;
}

void BuildPanel(engine::Scene& scene) {
  BuildPreview(scene, 2, 0, false);
}
void BuildBossPanel(engine::Scene& scene) {
  BuildPreview(scene, 4, 2, false);
}
void BuildCover(engine::Scene& scene) {
  BuildPreview(scene, 0, 0, true);
}

}  // namespace

VORN_REGISTER_SCENE("CampaignPanel", BuildPanel)
VORN_REGISTER_SCENE("CampaignPanel_Boss", BuildBossPanel)
VORN_REGISTER_SCENE("CampaignCover", BuildCover)

}  // namespace content
