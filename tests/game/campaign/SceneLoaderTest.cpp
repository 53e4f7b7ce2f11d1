// The campaign loader: where a launch resumes, the global level number, the launch bookkeeping
// (first launch, later launch, an update, an unreadable registration date), the payments, and
// the progression and level events of going on and starting over.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/sdk/AnalyticsServices.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
using game::GameManager;
using game::Vorn_SceneLoader;

// Three missions of five levels, every level the same small test scene.
std::vector<game::Mission> Campaign(int missions = 3, int levels = 5) {
  std::vector<game::Mission> out(static_cast<size_t>(missions));
  for (int m = 0; m < missions; ++m)
    for (int l = 0; l < levels; ++l) {
      game::LevelData level;
      level.sceneName = "test.CampaignLevel";
      // With the default sizes the award names the level: mission 1, level 2 pays 100 + 10 * (1 *
      // 5 + 2) = 170, so a check of the award shows which level's data was picked.
      level.levelAward = 100 + 10 * (m * levels + l);
      level.ExperiencePoints = 50;
      out[static_cast<size_t>(m)].levels.push_back(level);
    }
  return out;
}

// Launch sets up the scene and the two components but runs no frame. A test stores its profile
// before Launch and may still change gm or loader after it, ahead of the first frame.
class SceneLoaderTest : public ::testing::Test {
 public:
  SceneLoaderTest() {
    engine::SceneManager::Register("test.Launch",
                                   [](engine::Scene& s) { s.CreateGameObject("L"); });
    engine::SceneManager::Register("test.CampaignLevel",
                                   [](engine::Scene& s) { s.CreateGameObject("Level"); });
    // The flag belongs to the class, not to an object, so whatever an earlier test left in it
    // would reach this one.
    Vorn_SceneLoader::startLaunchScene = true;
  }

  // The launch scene with the profile's owner and the campaign on one object; its first frame
  // decides the position and asks for the first level.
  void Launch(std::vector<game::Mission> missions = Campaign()) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.Launch"));
    engine::GameObject* go = tw.New("Launch");
    gm = go->AddComponent<GameManager>();
    loader = go->AddComponent<Vorn_SceneLoader>();
    loader->missions = std::move(missions);
  }
  // A later launch of this version, with this profile stored.
  void StoreProfile(int lastMission, int lastLevel, int rotation) {
    // A stored version equal to the running one makes this a later launch; the update test
    // overwrites it to get the other path.
    engine::Prefs::SetString("app_version", engine::Application::version());
    engine::Prefs::SetInt("currentSession", 4);
    game::PlayerData p;
    p.key = "PlayerData";
    p.lastCompletedMission = lastMission;
    p.lastCompletedLevel = lastLevel;
    p.currentRotation = rotation;
    p.SaveData();
  }

  static std::vector<Json> Events(const char* name) {
    std::vector<Json> out;
    for (const Json& e : engine::sdk::LocalProduct()->log().Calls("event"))
      if (e["name"] == name) out.push_back(e);
    return out;
  }
  static std::vector<std::string> Progression() {
    std::vector<std::string> out;
    for (const Json& e : engine::sdk::LocalGame()->log().Calls("progression"))
      out.push_back(e["status"].get<std::string>() + " " + e["level"].get<std::string>());
    return out;
  }
  static const Json& Property(const char* name) {
    return engine::sdk::LocalProduct()->userProperties()[name];
  }

  vorn_test::TestWorld tw;
  GameManager* gm = nullptr;
  Vorn_SceneLoader* loader = nullptr;
};

TEST_F(SceneLoaderTest, TheResumePositionFollowsTheCompletedMarks) {
  struct Case {
    const char* what;
    int lastMission, lastLevel, rotation;
    int mission, level, rotationAfter;
  };
  // Play resumes one past the marks. A lastLevel of 2 gives level 3, while 4 is the end of a
  // five-level mission and gives level 0. A lastMission of 1 gives mission 2, while 2 or the stray
  // 7 points past the three missions and gives mission 0. The rotation comes out as it was stored
  // in every row, so resuming does not count a wrap.
  const Case cases[] = {
      {"fresh install", -1, -1, 0, 0, 0, 0},
      {"nothing won yet, second launch", -1, -1, 0, 0, 0, 0},
      {"three wins in the first mission", -1, 2, 0, 0, 3, 0},
      {"the last level of a middle mission won", 1, 4, 0, 2, 0, 0},
      {"relaunch after the wrap past the last mission", 2, 4, 1, 0, 0, 1},
      {"after a wrap, two wins", 2, 1, 1, 0, 2, 1},
      {"a stored mission past the campaign", 7, 1, 0, 0, 2, 0},
      {"the last level of the last mission, never wrapped", 2, 4, 0, 0, 0, 0},
      {"the first mission's last level, its mark cleared", 0, 4, 2, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vorn_test::TestWorld world;
    StoreProfile(c.lastMission, c.lastLevel, c.rotation);
    Launch();
    world.Frame();
    EXPECT_EQ(loader->currentMission, c.mission);
    EXPECT_EQ(loader->currentLevel, c.level);
    EXPECT_EQ(gm->playerData.currentRotation, c.rotationAfter);
    EXPECT_EQ(loader->currentLevelData.levelAward, 100 + 10 * (c.mission * 5 + c.level));
  }
}

TEST_F(SceneLoaderTest, WinningTheLastLevelWrapsOnceAndTheRelaunchDoesNotWrapAgain) {
  std::string stored;
  {
    vorn_test::TestWorld run;
    StoreProfile(1, 4, 0);
    Launch();
    run.Frame();
    ASSERT_EQ(loader->currentMission, 2);
    ASSERT_EQ(loader->currentLevel, 0);
    for (int i = 0; i < 5; ++i) {
      // OnVictory pays and marks the level while the position still points at it, and only then
      // does NextScene move on; the two frames let the new scene load. Five rounds play levels 0
      // to 4 of mission 2, and the fifth runs past the campaign.
      loader->OnVictory(1);
      loader->NextScene();
      run.Frames(2);
    }
    EXPECT_EQ(loader->currentMission, 0);
    EXPECT_EQ(loader->currentLevel, 0);
    EXPECT_EQ(gm->playerData.currentRotation, 1);
    EXPECT_EQ(gm->playerData.lastCompletedMission, 2);
    EXPECT_EQ(gm->playerData.lastCompletedLevel, 4);
    // Two more wins, then the game is closed and started again.
    for (int i = 0; i < 2; ++i) {
      loader->OnVictory(1);
      loader->NextScene();
      run.Frames(2);
    }
    // The quit goes out before the profile is read, so anything saved on quitting is part of what
    // the relaunch gets.
    run.world().SendApplicationQuit();
    stored = engine::Prefs::GetString("PlayerData");
  }
  vorn_test::TestWorld relaunch;
  engine::Prefs::SetString("PlayerData", stored);
  engine::Prefs::SetString("app_version", engine::Application::version());
  Launch();
  relaunch.Frame();
  EXPECT_EQ(loader->currentMission, 0);
  EXPECT_EQ(loader->currentLevel, 2);
  EXPECT_EQ(gm->playerData.currentRotation, 1) << "the wrap is counted once";
  // The mark of 2 from before the wrap is gone; with two levels won since, the launch resumes at
  // mission 0, level 1 + 1 = 2.
  EXPECT_EQ(gm->playerData.lastCompletedMission, -1);
}

TEST_F(SceneLoaderTest, TheGlobalLevelNumberCountsRotationsAndEarlierMissions) {
  StoreProfile(-1, -1, 1);
  Launch();
  tw.Frame();
  loader->currentMission = 2;
  loader->currentLevel = 3;
  // One rotation of 15 levels, two missions of 5 before this one and level 3 make 15 + 10 + 3 =
  // 28.
  EXPECT_EQ(loader->GetTotalLevelNumber(), 28);
  loader->LoadScene("test.CampaignLevel");
  EXPECT_EQ(Progression().back(), "Start Scene_28");
  EXPECT_EQ(Property("level_last"), 28);
  // Missions of different lengths count their own levels.
  std::vector<game::Mission> uneven = Campaign(3, 2);
  // The missions now hold 2, 4 and 2 levels, 8 to a rotation with 6 ahead of mission 2.
  // currentLevel is still 3, beyond that mission's own two levels, and is added as it stands,
  // which gives 17.
  uneven[1].levels.resize(4, uneven[1].levels[0]);
  loader->missions = uneven;
  EXPECT_EQ(loader->GetTotalLevelNumber(), 1 * 8 + 6 + 3);
}

TEST_F(SceneLoaderTest, OnlyTheFifthLevelOfTheFirstMissionIsTheFirstBoss) {
  // Needs no game object and no frame, since the test sets nothing but the two position fields.
  // Levels count from 0, so the fifth is 4; the inner loop also tries 5, one past a mission of the
  // test campaign.
  Vorn_SceneLoader l;
  for (int m = 0; m < 3; ++m)
    for (int level = 0; level < 6; ++level) {
      l.currentMission = m;
      l.currentLevel = level;
      EXPECT_EQ(l.IsFirstBossLevel(), m == 0 && level == 4) << m << " " << level;
    }
}

TEST_F(SceneLoaderTest, AFreshInstallResetsStartsAtTheFirstLevelAndSaysSo) {
  Launch();
  tw.Frame();
  // The profile reset leaves this line in the log exactly once; the later-launch and update tests
  // look for REEEE and expect none, which shows that they did not reset.
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "REEEEEEEEEEEEEEEEEEEEESEEEEEEEEEEEEEEEEEEEET"),
            1);
  EXPECT_EQ(engine::Prefs::GetString("app_version"), engine::Application::version());
  EXPECT_EQ(engine::Prefs::GetInt("currentSession"), 1);
  EXPECT_FALSE(engine::Prefs::GetString("regDataStr").empty());
  EXPECT_EQ(Property("session_id"), 1);
  EXPECT_EQ(Property("days_after_reg"), 0);
  EXPECT_TRUE(Property("reg_day").is_string());
  EXPECT_EQ(Property("reg_day").get<std::string>().size(), 10u) << "dd/MM/yyyy";
  EXPECT_EQ(loader->currentMission, 0);
  EXPECT_EQ(loader->currentLevel, 0);
  EXPECT_EQ(Progression(), std::vector<std::string>{"Start Scene_0"});
  // mmStart goes out while the launch scene is still active, so it carries test.Launch rather than
  // the level about to load.
  const std::vector<Json> starts = Events("mmStart");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["params"].dump(),
            R"({"sceneName":"test.Launch","totalLevelNumber":0,"currentMission":0,)"
            R"("currentLevel":0,"currentRotation":0})");
  EXPECT_TRUE(Events("gameStart").empty()) << "not before the level has loaded";
  tw.Frames(2);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.CampaignLevel");
  EXPECT_EQ(Events("gameStart").size(), 1u);
  EXPECT_EQ(loader->scenesLoaded(), std::vector<std::string>{"test.CampaignLevel"});
}

TEST_F(SceneLoaderTest, ALaterLaunchCountsTheSessionAndKeepsTheProfile) {
  StoreProfile(0, 1, 0);
  engine::Prefs::SetString("regDataStr", "2026-12-20 09:30:00");
  Launch();
  // Set between Launch and the first frame, so a reset of the profile in that frame would wipe it.
  gm->playerData.coins = 555;
  tw.Frame();
  EXPECT_EQ(gm->playerData.coins, 555);
  EXPECT_EQ(engine::Prefs::GetInt("currentSession"), 5);
  EXPECT_EQ(Property("session_id"), 5);
  EXPECT_TRUE(Property("days_after_reg").is_number_integer());
  EXPECT_GE(Property("days_after_reg").get<int>(), 0);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "REEEE"), 0);
}

TEST_F(SceneLoaderTest, AnUpdateKeepsTheProfileAndStartsTheBookkeepingAgain) {
  StoreProfile(0, 1, 0);
  // Replaces the running version that StoreProfile wrote, and that difference turns the launch
  // into an update.
  engine::Prefs::SetString("app_version", "0.0.1-old");
  engine::Prefs::SetString("regDataStr", "2020-01-01 00:00:00");
  Launch();
  gm->playerData.coins = 777;
  tw.Frame();
  EXPECT_EQ(gm->playerData.coins, 777) << "nothing the player earned is lost";
  EXPECT_EQ(loader->currentLevel, 2);
  EXPECT_EQ(engine::Prefs::GetString("app_version"), engine::Application::version());
  EXPECT_EQ(engine::Prefs::GetInt("currentSession"), 1);
  EXPECT_NE(engine::Prefs::GetString("regDataStr"), "2020-01-01 00:00:00");
  EXPECT_EQ(Property("session_id"), 1);
  EXPECT_EQ(Property("days_after_reg"), 0);
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Info, "REEEE"), 0);
}

TEST_F(SceneLoaderTest, AnUnreadableRegistrationDateIsLeftOutAndTheLaunchGoesOn) {
  StoreProfile(-1, -1, 0);
  engine::Prefs::SetString("regDataStr", "Tuesday, sometime");
  Launch();
  tw.Frame();
  EXPECT_FALSE(engine::sdk::LocalProduct()->userProperties().contains("days_after_reg"));
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Warning, "registration date"), 1);
  tw.Frames(2);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.CampaignLevel");
}

TEST_F(SceneLoaderTest, GoingOnPaysOnceAndPostsTheLevelJustWonThenTheNext) {
  StoreProfile(-1, 3, 0);
  Launch();
  tw.Frames(3);
  const int coins = gm->playerData.coins;
  loader->OnVictory(2);
  // The marks put the launch on level 4 of mission 0, whose award is 100 + 10 * 4 = 140; the
  // multiplier of 2 makes it 280.
  EXPECT_EQ(gm->playerData.coins, coins + 2 * 140);
  EXPECT_EQ(gm->playerData.experience, 50) << "experience once, whatever the multiplier";
  EXPECT_EQ(gm->playerData.experienceProgress, 50);
  EXPECT_EQ(gm->playerData.lastCompletedLevel, 4);
  EXPECT_EQ(gm->playerData.lastCompletedMission, 0) << "the mission's last level";
  EXPECT_EQ(Property("current_soft"), coins + 280);
  // Checked ahead of NextScene: the victory itself has to write the profile, so that closing the
  // game at this point keeps the win.
  EXPECT_NE(engine::Prefs::GetString("PlayerData").find("\"lastCompletedMission\":0"),
            std::string::npos);
  loader->NextScene();
  // Completion is posted with the old position, 0 * 5 + 4 = 4, and the start with the new one, 1 *
  // 5 + 0 = 5. Advancing before posting would credit the win to the wrong level.
  EXPECT_EQ(Progression(),
            (std::vector<std::string>{"Start Scene_4", "Complete Scene_4", "Start Scene_5"}));
  const std::vector<Json> win = Events("mmWin"), complete = Events("mmComplete");
  ASSERT_EQ(win.size(), 1u);
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_EQ(win[0]["params"]["totalLevelNumber"], 4);
  EXPECT_EQ(win[0]["params"]["sceneName"], "test.CampaignLevel");
  EXPECT_EQ(Events("mmStart").back()["params"]["totalLevelNumber"], 5);
  EXPECT_EQ(loader->currentMission, 1);
  EXPECT_EQ(loader->currentLevel, 0);
  EXPECT_TRUE(loader->lastResultVictory);
}

TEST_F(SceneLoaderTest, StartingOverKeepsThePositionAndPostsTheLoss) {
  StoreProfile(-1, 0, 0);
  Launch();
  tw.Frames(3);
  const int coins = gm->playerData.coins;
  loader->OnDefeat(37);
  EXPECT_EQ(gm->playerData.coins, coins + 37);
  EXPECT_EQ(gm->playerData.lastCompletedLevel, 0) << "a defeat marks nothing";
  loader->RestartScene();
  EXPECT_EQ(Progression(),
            (std::vector<std::string>{"Start Scene_1", "Fail Scene_1", "Start Scene_1"}));
  EXPECT_EQ(Events("mmLoose").size(), 1u);
  // mmComplete goes out after a loss too; mmWin and mmLoose are what tell the two results apart.
  EXPECT_EQ(Events("mmComplete").size(), 1u);
  EXPECT_EQ(loader->currentLevel, 1);
  EXPECT_FALSE(loader->lastResultVictory);
  tw.Frames(2);
  EXPECT_EQ(loader->scenesLoaded(),
            (std::vector<std::string>{"test.CampaignLevel", "test.CampaignLevel"}));
  EXPECT_EQ(Events("gameStart").size(), 1u) << "once per run";
}

TEST_F(SceneLoaderTest, ACampaignWithAnEmptyMissionLoadsNothingAndSaysSo) {
  std::vector<game::Mission> missions = Campaign(2, 3);
  // Mission 0, where the launch would start, still has its levels, yet one empty mission is enough
  // to stop the loading.
  missions[1].levels.clear();
  Launch(missions);
  // Three frames bring an ordinary launch into its level, so staying in the launch scene is a
  // refusal and not a delay.
  tw.Frames(3);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.Launch");
  EXPECT_EQ(tw.log().Count(engine::LogLevel::Error, "nothing to load"), 1);
}

}  // namespace
