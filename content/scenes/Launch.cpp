// The launch scene: one object that lives through the whole run, carrying the profile's owner
// with its overlay, the campaign, the advertising service and the analytics bootstrap. The
// campaign loads the level where the player left off.
#include <string>

#include "content/Registry.h"
#include "content/campaign/CampaignData.h"
#include "content/campaign/GlobalCanvas.h"
#include "content/ui/Windows.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/pilot/BetweenFightsPilot.h"
#include "game/services/AdsManager.h"
#include "game/services/Analitic.h"
#include "game/ui/UI_GlobalCanvas.h"

namespace content {
namespace {

void BuildLaunch(engine::Scene& scene) {
  std::string error;
  const CampaignData* campaign = GameCampaign(&error);
  const game::SO_WeaponsList* weapons = campaign ? GameWeapons(&error) : nullptr;
  if (!campaign || !weapons) {
    // Nothing to play: one clear line, and the run ends.
    engine::Log::Error(error);
    engine::Application::Quit();
    return;
  }

  engine::GameObject* launch = scene.CreateGameObject("Launch");
  // The overlay first: the profile's owner shows its cover as it wakes.
  game::UI_GlobalCanvas* overlay = BuildGlobalCanvas(launch);
  auto* gm = launch->AddComponent<game::GameManager>();
  gm->globalCanvas = overlay;
  gm->SetWeaponList(weapons);

  auto* loader = launch->AddComponent<game::Vorn_SceneLoader>();
  loader->missions = campaign->missions;
  loader->stepHP = campaign->stepHP;
  loader->firstPriceHP = campaign->firstPriceHP;
  loader->stepPriceHP = campaign->stepPriceHP;
  loader->stepDamage = campaign->stepDamage;
  loader->firstPriceDamage = campaign->firstPriceDamage;
  loader->stepPriceDamage = campaign->stepPriceDamage;
  loader->adsManager = launch->AddComponent<game::AdsManager>();
  BuildHouseAd(launch);
  // With --autoplay a pilot plays the windows between the fights too.
  if (engine::CommandLine::Has("autoplay")) launch->AddComponent<game::BetweenFightsPilot>();
  launch->AddComponent<game::Analitic>();
}

}  // namespace

VORN_REGISTER_SCENE("Launch", BuildLaunch)

}  // namespace content
