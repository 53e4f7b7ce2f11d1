// The campaign as a player meets it: the data files and what is wrong with a bad one, the
// launch scene's one long-lived object, several levels in a row with vorn --levels, a profile
// that a second run reads back as it was left, and a run killed at any moment leaving a
// profile that still loads.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "content/campaign/CampaignData.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/PlayerData.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/services/AdsManager.h"
#include "game/services/Analitic.h"
#include "game/ui/UI_GlobalCanvas.h"
#include "support/RunVorn.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
namespace fs = std::filesystem;

using vorn_test::RunResult;
using vorn_test::Slurp;

// A directory that lives as long as the object: it is emptied on construction and deleted with its
// contents on destruction, so the object must outlast the runs that use it.
class TempDir {
 public:
  // The tag must differ between two directories of one test, since the process id is the same for
  // both.
  explicit TempDir(const std::string& tag) {
    path_ = fs::temp_directory_path() / ("vorn-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

// Runs the program with the arguments (and environment assignments before it).
RunResult Vorn(const std::string& args, const std::string& env = "") {
  return vorn_test::RunVorn(args, env);
}

// The profile sits in the store as a string that itself holds JSON. That text is returned
// unparsed, so that two runs can be compared character by character; a missing or broken store
// gives an empty string.
std::string StoredProfile(const fs::path& dir) {
  const Json store = Json::parse(Slurp(dir / "prefs.json"), nullptr, false);
  if (!store.is_object() || !store.contains("PlayerData")) return {};
  return store["PlayerData"].get<std::string>();
}

// ---------------------------------------------------------------- the data files

TEST(CampaignDataTest, TheGamesCampaignIsThreeMissionsOfFiveWithABossAtTheEndOfEach) {
  std::string error;
  const content::CampaignData* campaign = content::GameCampaign(&error);
  ASSERT_NE(campaign, nullptr) << error;
  ASSERT_EQ(campaign->missions.size(), 3u);
  // Starting from zero also demands that the first mission's first level pays something.
  int previousFirst = 0;
  for (size_t m = 0; m < 3; ++m) {
    const auto& levels = campaign->missions[m].levels;
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_NE(campaign->missions[m].iconMission, nullptr);
    EXPECT_GT(levels[0].levelAward, previousFirst) << "each mission pays more than the last";
    previousFirst = levels[0].levelAward;
    for (size_t l = 0; l < 5; ++l) {
      // Scene names count from one and the indices from zero: m = 1 and l = 4 is "Level_2_5".
      EXPECT_EQ(levels[l].sceneName,
                "Level_" + std::to_string(m + 1) + "_" + std::to_string(l + 1));
      // The first level has no predecessor within its mission to be compared with.
      if (l == 0) continue;
      EXPECT_GT(levels[l].levelAward, levels[l - 1].levelAward) << "rewards rise";
      EXPECT_GE(levels[l].ExperiencePoints, levels[l - 1].ExperiencePoints);
    }
    for (size_t l = 0; l < 4; ++l)
      EXPECT_GT(levels[4].enemyHP, levels[l].enemyHP) << "the boss is stronger";
  }
  EXPECT_NE(campaign->missions[0].iconMission, campaign->missions[1].iconMission);

  const game::SO_WeaponsList* weapons = content::GameWeapons(&error);
  ASSERT_NE(weapons, nullptr) << error;
  ASSERT_GE(weapons->list.size(), 3u);
  EXPECT_EQ(weapons->list[0].name, "Fists");
  // Starts at 2, so the first pair compared is weapons 1 and 2; the size check above guarantees
  // there is one.
  for (size_t i = 2; i < weapons->list.size(); ++i)
    EXPECT_GT(weapons->list[i].priceExperience, weapons->list[i - 1].priceExperience);
}

TEST(CampaignDataTest, ABadCampaignFileIsOneLineNamingTheFileAndTheFault) {
  TempDir dir("bad-campaign");
  const std::string level = R"({"sceneName":"Level_1_1"})";
  struct Case {
    const char* what;
    std::string text;  // none: no file
    // A fragment that must appear in the error, not the whole message.
    const char* fault;
  };
  // Faults are placed by counting from one: an empty second mission is reported as "mission 2",
  // and a bad second level in the first as "mission 1: level 2".
  const Case cases[] = {
      {"missing file", "", "cannot"},
      {"not JSON", R"({"missions": [)", "parse"},
      {"no missions", R"({"missions": []})", "no missions"},
      {"a mission with no level", R"({"missions":[{"levels":[)" + level + R"(]},{"levels":[]}]})",
       "mission 2: has no levels"},
      {"an unknown scene",
       R"({"missions":[{"levels":[)" + level + R"(,{"sceneName":"Level_9_9"}]}]})",
       "mission 1: level 2: names the unknown scene \"Level_9_9\""},
      {"a rank out of range", R"({"missions":[{"levels":[{"sceneName":"Level_1_1","rank":9}]}]})",
       "\"rank\""},
      {"a reward of the wrong type",
       R"({"missions":[{"levels":[{"sceneName":"Level_1_1","levelAward":"lots"}]}]})",
       "\"levelAward\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir.path() / "campaign.json";
    // Removing the file of the case before keeps the cases independent, and a case without text
    // really finds no file.
    fs::remove(file);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // ReadCampaign opens the file.
    if (!c.text.empty()) std::ofstream(file) << c.text;
    std::string error;
    EXPECT_FALSE(content::ReadCampaign(file.string(), &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(CampaignDataTest, TheLaunchStopsOnABadCampaignWithThatLineAndNoCrash) {
  TempDir assets("bad-assets");
  // One mission without levels is valid JSON but a faulty campaign, so the run gets past the
  // parser and must fail on the content.
  std::ofstream(assets.path() / "campaign.json") << R"({"missions":[{"levels":[]}]})";
  TempDir data("bad-assets-data");
  const RunResult r = Vorn("--headless --frames 30 --data-dir " + data.str(),
                           "VORN_ASSETS_DIR='" + assets.str() + "'");
  // The exit status is checked for exactly 2, which tells a deliberate stop from a crash or a
  // normal end.
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("vorn: campaign: " + (assets.path() / "campaign.json").string() +
                       ": mission 1: has no levels"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(data.path() / "prefs.json")) << "nothing was started";
}

// ---------------------------------------------------------------- the launch scene

TEST(LaunchSceneTest, OneObjectCarriesTheLongLivedPartsAndLoadsTheFirstLevel) {
  vorn_test::TestWorld tw;
  // A static flag, so it can be set before the scene and its loader exist.
  game::Vorn_SceneLoader::startLaunchScene = true;
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Launch"));
  // The launch scene moves on to the level by itself; these frames give it the time.
  tw.Frames(3);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Level_1_1");
  // Objects that outlive a scene change are gathered in the persistent scene. A single root there
  // shows that the services share one object and that no second copy was left.
  const std::vector<engine::GameObject*> roots = tw.world().persistentScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  engine::GameObject* launch = roots[0];
  EXPECT_NE(launch->GetComponent<game::GameManager>(), nullptr);
  EXPECT_NE(launch->GetComponent<game::Vorn_SceneLoader>(), nullptr);
  EXPECT_NE(launch->GetComponent<game::AdsManager>(), nullptr);
  EXPECT_NE(launch->GetComponent<game::Analitic>(), nullptr);
  game::GameManager* gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->globalCanvas);
  // The global canvas hangs below the launch object and so lives as long as it does.
  EXPECT_EQ(gm->globalCanvas->gameObject()->transform()->root(), launch->transform());
  EXPECT_EQ(game::Vorn_SceneLoader::Instance()->adsManager.get(),
            launch->GetComponent<game::AdsManager>());
  ASSERT_NE(gm->WeaponList(), nullptr);
  EXPECT_EQ(gm->globalCanvas->moneyLabel->text, "100$");
  // The black canvas is hidden by the level's director, which needs some frames to do it.
  tw.Frames(5);
  EXPECT_FALSE(gm->globalCanvas->BlackCanvas->activeSelf()) << "the level's director hid it";
}

// ---------------------------------------------------------------- runs of the program

TEST(CampaignRunTest, LevelsInARowCrossIntoTheNextMissionAndTheNextRunGoesOnFromThere) {
  TempDir data("levels");
  // A profile of this version with the first mission's first four levels won: the boss is next.
  game::PlayerData p;
  p.key = "PlayerData";
  p.coins = 500;
  // The index counts from zero: 3 stands for the fourth level, so the next one is index 4,
  // "Level_1_5".
  p.lastCompletedLevel = 3;
  // The store carries the running build's own version, so the profile is met as one of this
  // version.
  Json store = {{"app_version", engine::Application::version()},
                {"currentSession", 3},
                {"PlayerData", p.ToJson()}};
  std::ofstream(data.path() / "prefs.json") << store.dump();

  // The seed is fixed, but the checks below do not assume how many fights are won; they work from
  // the victories reported.
  const RunResult first =
      Vorn("--headless --autoplay --levels 5 --report --seed 2 --data-dir " + data.str());
  ASSERT_EQ(first.status, 0) << first.err;
  const Json& r = first.report;
  ASSERT_TRUE(r.is_object()) << first.out;
  // Five levels: even winning them all (the boss and four more) stays in the second mission.
  EXPECT_EQ(r["levelsPlayed"], 5);
  // Each level played ends as a win or a loss, so the two add up to the number of levels.
  EXPECT_EQ(r["victories"].get<int>() + r["defeats"].get<int>(), 5);
  // A level played again after a loss counts as a scene load of its own, so there are five
  // whatever the outcomes.
  ASSERT_EQ(r["scenesLoaded"].size(), 5u);
  EXPECT_EQ(r["scenesLoaded"][0], "Level_1_5") << "resumed at the boss";
  ASSERT_GE(r["victories"].get<int>(), 1) << "the pilot beat the boss at least once: " << r.dump();
  // Each win moves one level on from the first mission's fifth; a loss plays the level again.
  const int reached = 4 + r["victories"].get<int>();
  // Between one and five wins put reached between 5 and 9, which is the second mission throughout.
  EXPECT_GE(r["currentMission"].get<int>(), 1) << "crossed into the second mission";
  // With five levels to a mission, the quotient is the mission and the remainder the level. Three
  // wins give 7, so mission 1 and level 2, both counted from zero.
  EXPECT_EQ(r["currentMission"], reached / 5);
  EXPECT_EQ(r["currentLevel"], reached % 5);
  EXPECT_EQ(r["currentRotation"], 0);
  EXPECT_GT(r["coins"].get<int>(), 500);
  for (const char* file :
       {"analytics-product.jsonl", "analytics-social.jsonl", "analytics-game.jsonl"})
    EXPECT_TRUE(fs::exists(data.path() / file)) << file;

  const RunResult second =
      Vorn("--headless --autoplay --levels 1 --report --seed 3 --data-dir " + data.str());
  ASSERT_EQ(second.status, 0) << second.err;
  // The report counts from zero and the scene names from one, so mission 1 and level 2 must open
  // "Level_2_3".
  const std::string expected = "Level_" + std::to_string(r["currentMission"].get<int>() + 1) + "_" +
                               std::to_string(r["currentLevel"].get<int>() + 1);
  // The list must have an entry before its first one is read.
  ASSERT_FALSE(second.report["scenesLoaded"].empty());
  EXPECT_EQ(second.report["scenesLoaded"][0], expected) << "where the first run left off";
  EXPECT_GE(second.report["coins"].get<int>(), r["coins"].get<int>()) << "coins intact";
}

TEST(CampaignRunTest, AProfileIsReadBackByTheNextRunExactlyAsItWasLeft) {
  TempDir data("byte");
  // Without --autoplay no pilot plays, and both runs get the same arguments and the same data
  // directory.
  const std::string args = "--headless --frames 90 --data-dir " + data.str();
  ASSERT_EQ(Vorn(args).status, 0);
  const std::string once = StoredProfile(data.path());
  // Two missing profiles would both come back as empty strings and compare equal, so the first
  // must hold something.
  ASSERT_FALSE(once.empty());
  ASSERT_EQ(Vorn(args).status, 0);
  EXPECT_EQ(StoredProfile(data.path()), once);
  // Equal text alone would not show that the profile is usable, so it is parsed as well.
  EXPECT_TRUE(game::PlayerData::FromJson(once, nullptr).has_value());
}

TEST(CampaignRunTest, ARunKilledAtAnyMomentLeavesAProfileThatLoads) {
  // The path is needed here because the test starts the program directly: the process id from fork
  // is then the program's own, and the kill reaches it rather than a shell.
  const char* bin = std::getenv("VORN_BIN");
  ASSERT_NE(bin, nullptr);
  TempDir data("kill");
  // A fixed seed repeats the same series of delays from run to run, though the point the program
  // has reached when it is killed still varies.
  std::mt19937 pick(7);
  std::uniform_int_distribution<int> ms(150, 2500);
  // The rounds share one data directory, so a later round starts from whatever the kill before it
  // left.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child's output is discarded; the round is judged by the files it leaves.
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execl(bin, bin, "--headless", "--autoplay", "--levels", "4", "--data-dir",
              data.str().c_str(), static_cast<char*>(nullptr));
      // Reached when execl fails, as it does not return otherwise. Leaving at once keeps the child
      // from running on through the rest of the test as a second copy.
      std::_Exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(pick)));
    ::kill(child, SIGKILL);
    // Waiting collects the child and makes sure it has ended before its files are read.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!fs::exists(data.path() / "prefs.json")) continue;  // killed before the first save
    const Json store = Json::parse(Slurp(data.path() / "prefs.json"), nullptr, false);
    // A store cut off in the middle of a write would fail to parse and be caught here.
    ASSERT_TRUE(store.is_object()) << "the store is whole";
    ASSERT_TRUE(store.contains("PlayerData"));
    std::string fault;
    // The profile is a JSON text inside the store, so a whole store does not yet prove a whole
    // profile; it is parsed separately, and the fault is printed if that fails.
    EXPECT_TRUE(game::PlayerData::FromJson(store["PlayerData"].get<std::string>(), nullptr, &fault))
        << fault;
  }
  // And a run after all that starts from the profile without finding it damaged.
  const RunResult after = Vorn("--headless --frames 30 --data-dir " + data.str());
  // A clean exit is not enough: the error output must also not speak of a damaged profile.
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.err.find("damaged"), std::string::npos) << after.err;
}

}  // namespace
