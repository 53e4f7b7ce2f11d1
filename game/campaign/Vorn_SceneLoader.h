#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sdk/AnalyticsParams.h"
#include "game/campaign/LevelData.h"
#include "game/campaign/SingletonParent.h"

namespace engine {
class Scene;
}

namespace game {

class AdsManager;

// The campaign: missions of levels played in order, over and over (the profile counts the
// rotations). Decides at launch where the player resumes, loads level scenes, pays victories
// and defeats into the profile and keeps the launch bookkeeping. Lives in the launch scene and
// survives every scene load.
class Vorn_SceneLoader : public SingletonParent {
 public:
  std::vector<Mission> missions;
  float stepHP = 2.0f;
  std::int32_t firstPriceHP = 1;
  std::int32_t stepPriceHP = 1;
  float stepDamage = 3.0f;
  std::int32_t firstPriceDamage = 1;
  std::int32_t stepPriceDamage = 1;
  std::int32_t currentMission = 0;
  std::int32_t currentLevel = 0;
  engine::Ref<AdsManager> adsManager;
  LevelData currentLevelData;
  bool lastResultVictory = true;
  // The launch event has not been posted yet in this run.
  static inline bool startLaunchScene = true;

  static Vorn_SceneLoader* Instance() { return instance_.get(); }

  bool IsFirstBossLevel() const { return currentMission == 0 && currentLevel == 4; }
  const Mission* GetCurrentMissionData() const;
  const Mission* NextMissionData() const;
  // The level's index over the whole campaign and its earlier rotations, from 0. The levels of
  // all missions are counted on each call, so that a changed list is never miscounted.
  std::int32_t GetTotalLevelNumber() const;

  void OnVictory(std::int32_t rewardMultiplier);
  void OnDefeat(std::int32_t defeatReward);
  void NextScene();
  void RestartScene();
  void LoadScene(const std::string& sceneName);
  void OnSceneLoaded(engine::Scene& scene);

  // The launch: resume position and first load (the engine calls it before the first frame).
  void Awake() override;
  void Start() override;

  // Decides the position from the profile's completed marks; exposed for the start-up's tests.
  void DecideResumePosition();
  // What this run has played, for the run's report.
  int levelsPlayed() const { return victories_ + defeats_; }
  const std::vector<std::string>& scenesLoaded() const { return scenesLoaded_; }

 private:
  static inline engine::Ref<Vorn_SceneLoader> instance_;

  void LaunchBookkeeping();
  engine::sdk::AnalyticsParams LevelParameters() const;
  void PostLevelEvent(const char* name) const;
  std::string LevelString() const;
  bool PositionValid() const;
  void PublishReport() const;

  bool registered_ = false;
  int victories_ = 0;
  int defeats_ = 0;
  std::vector<std::string> scenesLoaded_;
};

}  // namespace game
