// The autoplay pilot: seeded fights of the first level played to an outcome by the program
// itself, the same seed giving the same fight, and the pilot acting only through the pointer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "content/hud/Feedback.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Input.h"
#include "game/combat/FinishHimPrompter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"
#include "game/pilot/AutoplayPilot.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program headless and returns its report (the last line it prints).
Json PlayHeadless(const std::string& args) {
  const char* bin = std::getenv("VORN_BIN");
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return Json();
  }
  const std::string base = "/tmp/vorn-autoplay-" + std::to_string(::getpid());
  const std::string cmd = "'" + std::string(bin) + "' --headless --report --data-dir " + base +
                          ".data " + args + " >" + base + ".out 2>" + base + ".err";
  const int raw = std::system(cmd.c_str());
  const std::string out = Slurp(base + ".out");
  const std::string err = Slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  std::system(("rm -rf '" + base + ".data'").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << args << "\n" << err;
  const auto last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
  const std::string line = out.substr(last == std::string::npos ? 0 : last + 1);
  Json report = Json::parse(line, nullptr, false);
  EXPECT_FALSE(report.is_discarded()) << "no report in:\n" << out;
  return report;
}

std::string Fight(int seed) {
  return "--autoplay --until-outcome --max-seconds 300 --scene Level_1_1 --seed " +
         std::to_string(seed);
}

// A finishing blow brings the next enemy in while the beaten one still flies from the blow;
// that body used to land a blow of some 70 to 100 on the player and turn a won level into a
// defeat (seed 3 before the player's drive was stiffened, seeds 8 and 9 after).
TEST(AutoplayTest, AFinishingBlowNeverCostsThePlayerTheLevel) {
  for (int seed : {3, 8, 9}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Json r = PlayHeadless(
        "--autoplay --until-outcome --max-seconds 300 --scene Level_1_2 "
        "--seed " +
        std::to_string(seed));
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r.value("outcome", ""), "victory") << r.dump();
  }
}

TEST(AutoplayTest, EachOfFiveSeedsPlaysTheFirstLevelToAnOutcomeWithBlowsLanded) {
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Json r = PlayHeadless(Fight(seed));
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(r.contains("outcome"));
    EXPECT_TRUE(r["outcome"] == "victory" || r["outcome"] == "defeat") << r.dump();
    EXPECT_LT(r["simSeconds"].get<double>(), 300.0) << "ended by the outcome, not the clock";
    ASSERT_TRUE(r.contains("pilotSwings")) << "the pilot is in the level: " << r.dump();
    EXPECT_GT(r["pilotSwings"].get<int>(), 0);
    EXPECT_GT(r["pilotBlowsLanded"].get<int>(), 0) << r.dump();
    EXPECT_GT(r["damageDealt"].get<double>(), 0.0);
  }
}

TEST(AutoplayTest, TheSameSeedPlaysTheSameFightBlowForBlow) {
  Json a = PlayHeadless(Fight(4));
  Json b = PlayHeadless(Fight(4));
  ASSERT_TRUE(a.is_object() && b.is_object());
  ASSERT_TRUE(a.contains("poseHash"));
  // Only what the machine measures may differ.
  for (Json* r : {&a, &b}) {
    r->erase("wallSeconds");
    r->erase("peakRssMB");
  }
  EXPECT_EQ(a, b);
  // And a different seed is a different fight.
  Json c = PlayHeadless(Fight(5));
  ASSERT_TRUE(c.is_object());
  EXPECT_NE(a["poseHash"], c["poseHash"]);
}

// In-process: the level with --autoplay, for the checks that need to look inside.
class PilotInLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::CommandLine::Clear();
    engine::CommandLine::Set("autoplay");
    engine::RunReport::Clear();
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Level_1_1"));
    director = game::UI_Vorn_MainCanvas::Instance();
    ASSERT_NE(director, nullptr);
    player = director->playerDollController.get();
    ASSERT_NE(player, nullptr);
    engine::GameObject* go = engine::GameObject::Find("AutoplayPilot");
    ASSERT_NE(go, nullptr) << "the level puts a pilot in place under --autoplay";
    pilot = go->GetComponent<game::AutoplayPilot>();
    ASSERT_NE(pilot, nullptr);
  }
  void TearDown() override { engine::CommandLine::Clear(); }

  vorn_test::TestWorld tw;
  game::UI_Vorn_MainCanvas* director = nullptr;
  game::Vorn_DollController* player = nullptr;
  game::AutoplayPilot* pilot = nullptr;
};

TEST_F(PilotInLevelTest, WithTheHandlesOutOfReachOfThePointerThePilotMovesNothing) {
  // The pointer cannot reach the handles: whatever the pilot does, it must do through them.
  director->WidgetsContainer->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  tw.Seconds(12.0);
  ASSERT_TRUE(director->fightBegin);
  EXPECT_EQ(pilot->swings, 0);
  for (const game::BoneTargetInfo* limb : player->bones)
    EXPECT_EQ(limb->Target->transform()->position(), limb->startTargetPosition)
        << limb->Target->name();
}

TEST_F(PilotInLevelTest, ThePilotSwingsEveryLimbTowardTheEnemyThroughItsHandle) {
  // An enemy that outlasts the run, so that every limb gets its turn: no finishing blow either.
  for (auto& enemy : director->enemyDollControllers) enemy->maxHp = 1e6f;
  for (game::FinishHimPrompter* p :
       director->gameObject()->GetComponentsInChildren<game::FinishHimPrompter>(true))
    p->SetEnabled(false);
  ASSERT_EQ(director->widgets.size(), 0u) << "handles register at the first frame";
  tw.Frame();
  ASSERT_EQ(director->widgets.size(), 5u);
  // Farthest each target got toward the enemy (+x) during the fight.
  std::vector<float> reach(player->bones.size(), -1e9f);
  for (int frame = 0; frame < 60 * 40; ++frame) {
    tw.Frame();
    for (size_t i = 0; i < player->bones.size(); ++i) {
      const game::BoneTargetInfo* limb = player->bones[i];
      reach[i] =
          std::max(reach[i], limb->Target->transform()->position().x - limb->startTargetPosition.x);
    }
  }
  EXPECT_FALSE(director->result);
  EXPECT_GT(pilot->swings, 40);
  for (size_t i = 0; i < player->bones.size(); ++i)
    EXPECT_GT(reach[i], 0.2f) << player->bones[i]->Target->name();
}

}  // namespace

namespace {

TEST_F(PilotInLevelTest, WhenTheFinishingPromptShowsThePilotLetsGoAndTapsOnce) {
  // The prompt is brought up by hand here, so that the test does not wait for a full combo.
  for (game::FinishHimPrompter* p :
       director->gameObject()->GetComponentsInChildren<game::FinishHimPrompter>(true))
    p->SetEnabled(false);
  for (auto& enemy : director->enemyDollControllers) enemy->maxHp = 1e6f;
  tw.Seconds(8.0);
  ASSERT_TRUE(director->fightBegin);
  ASSERT_GT(pilot->swings, 0) << "it was fighting before the prompt";
  ASSERT_TRUE(director->FinishHimCanvas);
  director->FinishHimCanvas->SetActive(true);
  const int swingsBefore = pilot->swings;
  int frames = 0;
  while (pilot->finishTaps == 0 && frames < 120) {
    tw.Frame();
    ++frames;
  }
  EXPECT_EQ(pilot->finishTaps, 1);
  EXPECT_LE(frames, static_cast<int>(std::ceil((pilot->maxTapDelay + 0.1f) * 60.0f)));
  EXPECT_EQ(pilot->swings, swingsBefore) << "no swing while the prompt is up";
  tw.Frame();  // the release reaches the input state at the start of the next frame
  EXPECT_FALSE(engine::Input::GetMouseButton(0)) << "the tap is let go";
}

}  // namespace
