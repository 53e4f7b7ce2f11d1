/*
 * Runs the campaign from launch to the end of each fight. Start settles the launch records, takes
 * the resume position from the profile's completed marks and loads that level. After a fight the
 * result is paid with OnVictory or OnDefeat, then NextScene or RestartScene posts the outcome and
 * goes through LoadScene. The pair currentMission and currentLevel is the state nearly everything
 * reads: event names, level numbers and rewards follow from it, so payment and closing events must
 * come before the position moves. Progress lives in the profile of GameManager, which may be
 * absent.
 */
#include "game/campaign/Vorn_SceneLoader.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/sdk/AnalyticsServices.h"
#include "game/campaign/GameManager.h"
#include "game/services/AnaliticEvent.h"
#include "game/ui/UI_GlobalCanvas.h"

namespace game {

namespace {

// The stored version also tells a first launch from an update. Renaming this key would make
// existing installs look new, and LaunchBookkeeping would reset their profiles.
constexpr const char* kAppVersionKey = "app_version";
constexpr const char* kSessionKey = "currentSession";
constexpr const char* kRegDateKey = "regDataStr";
// The registration moment as stored: local time, to the second.
constexpr const char* kRegDateFormat = "%Y-%m-%d %H:%M:%S";

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The text must fit 64 bytes with its terminator, since strftime's failure result is not checked.
// The stored registration format takes 19 characters.
std::string Format(const std::tm& t, const char* format) {
  char buf[64];
  std::strftime(buf, sizeof buf, format, &t);
  return buf;
}

// Whole days since a stored registration moment; nothing when the text cannot be read back.
std::optional<std::int32_t> DaysSince(const std::string& text) {
  std::tm then{};
  std::istringstream in(text);
  in >> std::get_time(&then, kRegDateFormat);
  if (in.fail()) return std::nullopt;
  // Minus one lets mktime work out whether daylight saving applied at that moment; the zero left
  // by the initialiser would claim that it did not.
  then.tm_isdst = -1;
  const std::time_t t = std::mktime(&then);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  const double days = std::difftime(std::time(nullptr), t) / 86400.0;
  // Checked before the cast, because converting a double outside the range of int32 is undefined.
  // For ordinary values the fraction is dropped: 1.9 days counts as 1.
  if (!std::isfinite(days) || std::abs(days) > 1e9) return std::nullopt;
  return static_cast<std::int32_t>(days);  // toward zero
}

GameManager* Profile() {
  return GameManager::Instance();
}

// Null without a profile owner as well as without a canvas, so callers need just one test.
UI_GlobalCanvas* GlobalCanvas() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->globalCanvas.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- queries

const Mission* Vorn_SceneLoader::GetCurrentMissionData() const {
  if (currentMission < 0 || currentMission >= static_cast<int>(missions.size())) return nullptr;
  return &missions[static_cast<size_t>(currentMission)];
}

// Wraps to the first mission after the last one, and also for a negative position: with three
// missions, position 2 gives mission 0. The pointer leads into the missions vector and is valid
// until that vector changes.
const Mission* Vorn_SceneLoader::NextMissionData() const {
  if (missions.empty()) return nullptr;
  const int last = static_cast<int>(missions.size()) - 1;
  if (currentMission >= last || currentMission < 0) return &missions[0];
  return &missions[static_cast<size_t>(currentMission + 1)];
}

std::int32_t Vorn_SceneLoader::GetTotalLevelNumber() const {
  std::int32_t total = 0;
  std::int32_t before = 0;
  for (size_t i = 0; i < missions.size(); ++i) {
    const auto n = static_cast<std::int32_t>(missions[i].levels.size());
    total += n;
    if (static_cast<int>(i) < currentMission) before += n;
  }
  const GameManager* gm = Profile();
  const std::int32_t rotation = gm ? gm->playerData.currentRotation : 0;
  // With two missions of 5 levels each, rotation 1, mission 1 and level 2 give 1 * 10 + 5 + 2 =
  // 17.
  return rotation * total + before + currentLevel;
}

// The position fields are public and the mission list can change, so both indexes are checked
// before NextScene relies on them.
bool Vorn_SceneLoader::PositionValid() const {
  const Mission* m = GetCurrentMissionData();
  return m && currentLevel >= 0 && currentLevel < static_cast<int>(m->levels.size());
}

std::string Vorn_SceneLoader::LevelString() const {
  return "Scene_" + std::to_string(GetTotalLevelNumber());
}

// Taken afresh at each post. The scene name is that of the scene active at that moment, so an
// event posted before a load still names the scene being left.
engine::sdk::AnalyticsParams Vorn_SceneLoader::LevelParameters() const {
  const GameManager* gm = Profile();
  return {{"sceneName", engine::SceneManager::activeSceneName()},
          {"totalLevelNumber", GetTotalLevelNumber()},
          {"currentMission", currentMission},
          {"currentLevel", currentLevel},
          {"currentRotation", gm ? gm->playerData.currentRotation : 0}};
}

void Vorn_SceneLoader::PostLevelEvent(const char* name) const {
  AnaliticEvent::PostAnalyticsEvent(
      name, std::make_shared<const engine::sdk::AnalyticsParams>(LevelParameters()));
}

// ---------------------------------------------------------------- the launch

void Vorn_SceneLoader::Awake() {
  // Registered at creation, so that anything made with it can already reach it.
  registered_ = _Awake(instance_, this, "Vorn_SceneLoader");
}

// The order matters. The object is kept across loads before the first load can destroy it, and the
// bookkeeping runs before the resume decision because a first launch resets the profile that
// decision reads.
void Vorn_SceneLoader::Start() {
  if (!registered_) return;
  engine::KeepAcrossLoads(gameObject());
  engine::sdk::GameAnalytics().Initialize();
  LaunchBookkeeping();
  bool playable = !missions.empty();
  // One mission without levels is enough to refuse the launch, since the resume position and
  // NextScene index into a mission's levels without a further check.
  for (const Mission& m : missions) playable = playable && !m.levels.empty();
  if (!playable) {
    engine::Log::Error(
        "Vorn_SceneLoader: the campaign has a mission without levels, or none at "
        "all; nothing to load");
    return;
  }
  DecideResumePosition();
  // Added before the first load so that this load is recorded too. The listener holds a Ref rather
  // than a bare pointer, so a call after the loader is destroyed does nothing.
  engine::SceneManager::sceneLoaded().AddListener(
      [self = engine::Ref<Vorn_SceneLoader>(this)](engine::Scene& scene) {
        if (self) self->OnSceneLoaded(scene);
      });
  currentLevelData =
      missions[static_cast<size_t>(currentMission)].levels[static_cast<size_t>(currentLevel)];
  LoadScene(currentLevelData.sceneName);
  if (UI_GlobalCanvas* canvas = GlobalCanvas()) canvas->InitLevelPanel();
  PublishReport();
}

// Takes one of two paths. A changed version restarts the session count at 1 and stores the present
// moment as the registration date; an unchanged one raises the count and reports the days since
// that date.
void Vorn_SceneLoader::LaunchBookkeeping() {
  engine::sdk::ProductAnalytics& product = engine::sdk::Product();
  const std::string stored = engine::Prefs::GetString(kAppVersionKey);
  const std::string running = engine::Application::version();
  if (stored != running) {
    engine::Prefs::SetString(kAppVersionKey, running);
    if (stored.empty()) {
      // A first launch. An update keeps the player's progress: only the bookkeeping restarts.
      engine::Log::Info("REEEEEEEEEEEEEEEEEEEEESEEEEEEEEEEEEEEEEEEEET");
      if (GameManager* gm = Profile()) gm->ResetPlayerData();
    } else {
      engine::Log::Info("Vorn_SceneLoader: updated from " + stored + " to " + running +
                        "; the profile is kept");
    }
    const std::tm now = LocalNow();
    product.SetOnceUserProperty("reg_day", Format(now, "%d/%m/%Y"));
    product.SetUserProperty("session_id", std::int32_t{1});
    product.SetUserProperty("days_after_reg", std::int32_t{0});
    product.SetUserProperty("level_last", std::int32_t{0});
    engine::Prefs::SetString(kRegDateKey, Format(now, kRegDateFormat));
    engine::Prefs::SetInt(kSessionKey, 1);
  } else {
    // The first launch stored 1, so the second reports session 2. A missing counter is read as 1
    // and gives 2 as well.
    const std::int32_t n = engine::Prefs::GetInt(kSessionKey, 1) + 1;
    engine::Prefs::SetInt(kSessionKey, n);
    product.SetUserProperty("session_id", n);
    const std::string reg = engine::Prefs::GetString(kRegDateKey);
    if (!reg.empty()) {
      if (std::optional<std::int32_t> days = DaysSince(reg))
        product.SetUserProperty("days_after_reg", *days);
      else
        engine::Log::Warning("Vorn_SceneLoader: the stored registration date \"" + reg +
                             "\" cannot be read; no days since registration this time");
    }
  }
  // One flush covers the writes of both paths.
  engine::Prefs::Save();
}

// The marks name what was finished, so the position is the step after them. With three missions of
// 5 levels, marks 0 and 1 resume at mission 1, level 2; marks 0 and 4 resume at mission 1, level
// 0.
void Vorn_SceneLoader::DecideResumePosition() {
  // Stands in when there is no profile: its marks are both -1, which gives the very first level,
  // and changes made to it are dropped on return.
  PlayerData fresh;
  GameManager* gm = Profile();
  PlayerData& p = gm ? gm->playerData : fresh;
  const int count = static_cast<int>(missions.size());
  auto levelsOf = [&](int m) {
    return static_cast<int>(missions[static_cast<size_t>(m)].levels.size());
  };
  const int m = p.lastCompletedMission;
  // After a full rotation the mission mark stays on the last mission while the first one is played
  // again. Clearing it leads there: with three missions, marks 2 and 1 resume at mission 0, level
  // 2.
  if (m >= 0 && m == count - 1) p.lastCompletedMission = -1;
  if (m >= 0 && m < count && p.lastCompletedLevel == levelsOf(m) - 1) p.lastCompletedLevel = -1;
  currentMission = p.lastCompletedMission + 1;
  if (currentMission < 0 || currentMission >= count) currentMission = 0;
  // A stored level mark below "none" counts as none.
  currentLevel = std::max(0, p.lastCompletedLevel + 1);
  // Reached when the level mark lies past the end of the chosen mission, for instance after its
  // list became shorter. Play moves on to the next mission, and past the last one it wraps and
  // counts a rotation.
  if (currentLevel >= levelsOf(currentMission)) {
    currentMission += 1;
    currentLevel = 0;
    if (currentMission >= count) {
      currentMission = 0;
      p.currentRotation += 1;
    }
  }
}

// ---------------------------------------------------------------- loading

void Vorn_SceneLoader::LoadScene(const std::string& sceneName) {
  // The black canvas goes up before the load begins. The start events and the level number are
  // read from the current position, so callers must have moved it already.
  if (UI_GlobalCanvas* canvas = GlobalCanvas(); canvas && canvas->BlackCanvas)
    canvas->BlackCanvas->SetActive(true);
  engine::sdk::GameAnalytics().AddProgressionEvent(engine::sdk::ProgressionStatus::Start,
                                                   LevelString());
  PostLevelEvent(AnaliticEvent::mmStart);
  engine::sdk::Product().SetUserProperty("level_last", GetTotalLevelNumber());
  engine::SceneManager::LoadScene(sceneName);
}

void Vorn_SceneLoader::OnSceneLoaded(engine::Scene& /*scene*/) {
  // The flag is static, so the start event goes out once per run, on the first scene loaded,
  // however many loads follow.
  if (startLaunchScene) AnaliticEvent::PostAnalyticsEvent(AnaliticEvent::gameStart);
  startLaunchScene = false;
  scenesLoaded_.push_back(engine::SceneManager::activeSceneName());
  PublishReport();
}

// ---------------------------------------------------------------- results

void Vorn_SceneLoader::OnVictory(std::int32_t rewardMultiplier) {
  GameManager* gm = Profile();
  if (!gm) {
    engine::Log::Warning("Vorn_SceneLoader: no profile; the victory is not paid");
    return;
  }
  PlayerData& p = gm->playerData;
  p.lastCompletedLevel = currentLevel;
  if (const Mission* m = GetCurrentMissionData();
      m && currentLevel == static_cast<int>(m->levels.size()) - 1)
    p.lastCompletedMission = currentMission;
  // A multiplier of 3 on an award of 50 adds 150 coins. Experience is not multiplied.
  p.coins += rewardMultiplier * currentLevelData.levelAward;
  p.experience += currentLevelData.ExperiencePoints;
  engine::sdk::Product().SetUserProperty("current_soft", p.coins);
  p.experienceProgress += currentLevelData.ExperiencePoints;
  if (gm->globalCanvas) gm->globalCanvas->UpdateUI();
  // Saved after the marks and rewards are all in place, so the stored record holds them together.
  p.SaveData();
  PublishReport();
}

// Adds the given coins and saves, but leaves the completed marks alone, so a relaunch offers the
// same level again.
void Vorn_SceneLoader::OnDefeat(std::int32_t defeatReward) {
  GameManager* gm = Profile();
  if (!gm) {
    engine::Log::Warning("Vorn_SceneLoader: no profile; the defeat is not paid");
    return;
  }
  gm->playerData.coins += defeatReward;
  engine::sdk::Product().SetUserProperty("current_soft", gm->playerData.coins);
  if (gm->globalCanvas) gm->globalCanvas->UpdateUI();
  gm->playerData.SaveData();
  PublishReport();
}

void Vorn_SceneLoader::NextScene() {
  if (!PositionValid()) {
    engine::Log::Error("Vorn_SceneLoader: the position is outside the campaign; nothing to load");
    return;
  }
  // The closing events go out while the position still names the level just won; after the
  // increment they would carry the next level's number.
  engine::sdk::GameAnalytics().AddProgressionEvent(engine::sdk::ProgressionStatus::Complete,
                                                   LevelString());
  PostLevelEvent(AnaliticEvent::mmWin);
  PostLevelEvent(AnaliticEvent::mmComplete);
  currentLevel += 1;
  if (currentLevel >=
      static_cast<int>(missions[static_cast<size_t>(currentMission)].levels.size())) {
    currentMission += 1;
    currentLevel = 0;
    if (currentMission >= static_cast<int>(missions.size())) {
      currentMission = 0;
      if (GameManager* gm = Profile()) gm->playerData.currentRotation += 1;
    }
  }
  // Refreshed before the panel and the load, because the scene name comes from it and the next
  // OnVictory pays from it.
  currentLevelData =
      missions[static_cast<size_t>(currentMission)].levels[static_cast<size_t>(currentLevel)];
  if (UI_GlobalCanvas* canvas = GlobalCanvas()) canvas->InitLevelPanel();
  lastResultVictory = true;
  ++victories_;
  LoadScene(currentLevelData.sceneName);
  PublishReport();
}

// The position stays put, so the start events sent by LoadScene repeat the number of the level
// just failed.
void Vorn_SceneLoader::RestartScene() {
  engine::sdk::GameAnalytics().AddProgressionEvent(engine::sdk::ProgressionStatus::Fail,
                                                   LevelString());
  PostLevelEvent(AnaliticEvent::mmLoose);
  PostLevelEvent(AnaliticEvent::mmComplete);
  lastResultVictory = false;
  ++defeats_;
  LoadScene(engine::SceneManager::activeSceneName());
  PublishReport();
}

// ---------------------------------------------------------------- the report

void Vorn_SceneLoader::PublishReport() const {
  // An instance that lost the singleton slot must not overwrite the figures of the live one.
  if (!registered_) return;
  using engine::RunReport;
  const GameManager* gm = Profile();
  RunReport::Set("currentMission", currentMission);
  RunReport::Set("currentLevel", currentLevel);
  RunReport::Set("currentRotation", gm ? gm->playerData.currentRotation : 0);
  // Null marks a missing profile, which a plain 0 would confuse with an empty purse.
  RunReport::Set("coins", gm ? engine::Json(gm->playerData.coins) : engine::Json(nullptr));
  RunReport::Set("levelsPlayed", levelsPlayed());
  RunReport::Set("victories", victories_);
  RunReport::Set("defeats", defeats_);
  RunReport::Set("scenesLoaded", scenesLoaded_);
}

}  // namespace game
