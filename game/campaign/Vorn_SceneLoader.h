#pragma once

#include "engine/core/Object.h"
#include "game/campaign/LevelData.h"
#include "game/campaign/SingletonParent.h"

namespace game {

class AdsManager;

// The campaign: which level is played and how the last one ended. Missions, loading and
// rewards come with the campaign.
class Vorn_SceneLoader : public SingletonParent {
 public:
  static Vorn_SceneLoader* Instance() { return instance_.get(); }

  LevelData currentLevelData;
  bool lastResultVictory = true;
  int currentMission = 0;
  int currentLevel = 0;
  engine::Ref<AdsManager> adsManager;

  bool IsFirstBossLevel() const { return currentMission == 0 && currentLevel == 4; }

  void Awake() override { _Awake(instance_, this, "Vorn_SceneLoader"); }

 private:
  static inline engine::Ref<Vorn_SceneLoader> instance_;
};

}  // namespace game
