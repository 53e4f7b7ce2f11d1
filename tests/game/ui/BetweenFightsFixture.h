#pragma once

// A fight with the campaign around it for the windows' tests: the profile's owner with a
// three-weapon catalogue, the campaign loader on a level worth 100 coins and 100 experience,
// and the advertising service over a local network that fills at once and shows 1 s cards
// closable after 0.5 s.

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "game/FightFixture.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/Vorn_Weapon.h"
#include "game/services/AdsManager.h"

namespace vorn_test {

class BetweenFightsFixture : public FightFixture {
 public:
  void MakeCampaign(bool adsReady = true) {
    MakeFight();
    game::Vorn_SceneLoader::startLaunchScene = false;
    net = engine::sdk::LocalAds();
    net->config().loadDelay = 0.0;
    net->config().displayFailRate = 0.0;
    net->config().duration = 1.0;
    net->config().closeDelay = 0.5;
    net->ForceFill(adsReady);
    weapons.list.clear();
    for (int i = 0; i < 3; ++i) {
      game::WeaponData w;
      w.name = "W" + std::to_string(i);
      w.priceExperience = i == 0 ? 0 : 250;
      w.weaponIcon =
          engine::Sprites::Icon(i == 0 ? engine::IconShape::Fist : engine::IconShape::Sword);
      if (i > 0) w.prefab = WeaponTemplate();
      weapons.list.push_back(w);
    }
    engine::BuildScope scope;
    engine::GameObject* launch = tw.New("Launch");
    gm = launch->AddComponent<game::GameManager>();
    gm->SetWeaponList(&weapons);
    loader = launch->AddComponent<game::Vorn_SceneLoader>();
    loader->currentLevelData.levelAward = 100;
    loader->currentLevelData.ExperiencePoints = 100;
    ads = launch->AddComponent<game::AdsManager>();
    loader->adsManager = ads;
    player->weaponParent = player->gameObject();
  }

  static const engine::Prefab* WeaponTemplate() {
    static const engine::Prefab* p =
        engine::RegisterPrefab("test.UiWeapon", [](engine::Transform* parent) {
          engine::GameObject* go = engine::NewGameObject("Weapon", parent);
          auto* rb = go->AddComponent<engine::Rigidbody>();
          rb->SetIsKinematic(true);
          go->AddComponent<engine::BoxCollider>();
          go->AddComponent<game::Vorn_Weapon>();
          return go;
        });
    return p;
  }

  engine::Button* NewButton(const char* name, engine::GameObject* parent) {
    return tw.New(name, parent->transform())->AddComponent<engine::Button>();
  }
  engine::Text* NewText(const char* name, engine::GameObject* parent) {
    return tw.New(name, parent->transform())->AddComponent<engine::Text>();
  }
  engine::Image* NewImage(const char* name, engine::GameObject* parent) {
    return tw.New(name, parent->transform())->AddComponent<engine::Image>();
  }
  static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }
  // Runs until the card on screen has granted its reward (when rewarded) and closes it.
  void WatchToTheEnd() {
    tw.Seconds(1.1);
    ASSERT_TRUE(net->Close());
    tw.Frames(2);
  }

  game::SO_WeaponsList weapons;
  game::GameManager* gm = nullptr;
  game::Vorn_SceneLoader* loader = nullptr;
  game::AdsManager* ads = nullptr;
  engine::sdk::LocalAdNetwork* net = nullptr;
};

}  // namespace vorn_test
