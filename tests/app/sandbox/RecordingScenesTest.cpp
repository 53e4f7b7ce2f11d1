// The recording scenes as the program runs them: the lab plays each recording back on its
// second doll, and the duel, played by the pilot, ends with a winner in the run's report and
// tells the player how to have another bout.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "game/props/Restart.h"
#include "game/sandbox/DemoTwoStepRec.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/TestRecordingUI.h"
#include "support/TestWorld.h"

namespace {

// Tests the recording scenes in two ways: some runs start the built program through this helper
// and read what it prints, the others load a scene in-process and step it frame by frame. The
// helper takes the binary's path from the environment, gives the run a data directory named after
// the process id, and returns its standard output once the files are removed. The scene list and
// the duel's report are checked from that text, while playback and the outcome's wording are
// checked on live objects.
std::string RunVorn(const std::string& args) {
  const char* bin = std::getenv("VORN_BIN");
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return {};
  }
  const std::string base = "/tmp/vorn-recording-" + std::to_string(::getpid());
  const std::string cmd = "'" + std::string(bin) + "' --data-dir " + base + ".data " + args + " >" +
                          base + ".out 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << args;
  std::ifstream in(base + ".out");
  std::ostringstream s;
  s << in.rdbuf();
  std::remove((base + ".out").c_str());
  std::system(("rm -rf '" + base + ".data'").c_str());
  return s.str();
}

TEST(RecordingScenesTest, TheScenesAreListed) {
  const std::string list = RunVorn("--list-scenes");
  // The newline is part of each match, so a longer scene name that merely starts the same way does
  // not count.
  for (const char* name : {"Sandbox\n", "RecordingLab\n", "RecordingDemo\n"})
    EXPECT_NE(list.find(name), std::string::npos) << name;
}

TEST(RecordingScenesTest, TheDuelPlayedByThePilotEndsWithAWinner) {
  for (int seed : {1, 4}) {
    const std::string out = RunVorn(
        "--headless --autoplay --scene RecordingDemo --until-outcome --max-seconds 120 "
        "--report --seed " +
        std::to_string(seed));
    // The report is the last line of the output. The search starts one character before the final
    // newline, so it finds the newline ahead of the report: in "a\n{}\n" it finds index 1 and the
    // parse starts at 2. With a single line nothing is found and the parse starts at 0.
    const auto last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    // Parsing without exceptions turns bad text into a value that is not an object, so the next
    // check fails with the whole output shown.
    const engine::Json r =
        engine::Json::parse(out.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
    ASSERT_TRUE(r.is_object()) << out;
    ASSERT_TRUE(r.contains("outcome")) << r.dump();
    const bool won = r["outcome"] == "victory";
    EXPECT_TRUE(won || r["outcome"] == "defeat") << r.dump();
    EXPECT_EQ(r["duelWinner"], won ? "BlueFinalist" : "RedFinalist") << r.dump();
    // Ending below the limit shows that the outcome stopped the run, not the clock.
    EXPECT_LT(r["simSeconds"].get<double>(), 120.0);
    EXPECT_GT(r["pilotDrags"].get<int>(), 0);
  }
}

TEST(RecordingScenesTest, TheLabPlaysEachRecordingBackOnTheGreenDoll) {
  vorn_test::TestWorld tw;
  engine::CommandLine::Clear();
  // The flag is set for the load alone and cleared before the first frame runs.
  engine::CommandLine::Set("autoplay");
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("RecordingLab"));
  engine::CommandLine::Clear();
  auto* recorder = engine::GameObject::Find("Recorder")->GetComponent<game::TestRecordingUI>();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->Player);
  bool played = false;
  for (int i = 0; i < 600 && !played; ++i) {
    tw.Frame();
    played = recorder->Player->RecordingPlaying();
  }
  ASSERT_TRUE(played);
  ASSERT_TRUE(recorder->Seq);
  EXPECT_GT(recorder->Seq->frames.size(), 1u);
  // Played to its end, the green doll's targets stand where the blue's stood one frame before
  // the end of the recording.
  const game::RecordingFrame& want = recorder->Seq->frames[recorder->Seq->frames.size() - 2];
  for (int i = 0; i < 600 && recorder->Player->RecordingPlaying(); ++i) tw.Frame();
  const game::RecordingFrame got = recorder->Player->MakeSnap();
  ASSERT_EQ(got.Positions.size(), want.Positions.size());
  for (size_t i = 0; i < got.Positions.size(); ++i)
    EXPECT_LT(glm::distance(got.Positions[i], want.Positions[i]), 0.05f) << i;
}

// The bout's end stays on screen for good: it must say which key plays again, and that key
// must be the one the scene restarts on.
TEST(RecordingScenesTest, TheBoutsOutcomeSaysHowToPlayAgain) {
  struct Case {
    const char* knockedOut;
    bool playerWins;
  };
  const Case cases[] = {{"RedFinalist", true}, {"BlueFinalist", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.knockedOut);
    vorn_test::TestWorld tw;
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("RecordingDemo"));
    tw.Frames(2);
    auto* demo = engine::GameObject::Find("DemoTwoStepRec")->GetComponent<game::DemoTwoStepRec>();
    ASSERT_NE(demo, nullptr);
    // The player is the second finalist, so a win needs the first one knocked out.
    game::DollRecording* loser =
        k.playerWins ? demo->FirstPlayerFinal.get() : demo->SecondPlayerFinal.get();
    ASSERT_NE(loser, nullptr);
    // Skips the earlier steps of the demo. With the state at 10, disabling one finalist's
    // controller stands for the knockout, and the demo must move to 11 by itself.
    demo->state = 10;
    loser->GetComponent<game::DollController>()->SetEnabled(false);
    tw.Frames(2);
    ASSERT_EQ(demo->state, 11);
    engine::GameObject* outcome = k.playerWins ? demo->TextWin.get() : demo->TextFail.get();
    ASSERT_TRUE(outcome && outcome->activeInHierarchy());

    const auto* restart = engine::GameObject::Find("Restart")->GetComponent<game::Restart>();
    ASSERT_NE(restart, nullptr);
    ASSERT_NE(restart->restartKey, engine::KeyCode::None);
    // The key code is read as a character: 114, which is 'r', gives 'R', and the line looked for
    // must then begin with "R ".
    const char key = static_cast<char>(std::toupper(static_cast<int>(restart->restartKey)));
    const engine::Text* told = nullptr;
    for (const engine::Text* t : outcome->GetComponentsInChildren<engine::Text>())
      if (t->text.find(std::string(1, key) + " ") == 0) told = t;
    ASSERT_NE(told, nullptr) << "no line names the key " << key;
    // On the screen, under the outcome rather than over it.
    const auto line = engine::RectOf(told->gameObject())->GetWorldCorners();
    const auto big = engine::RectOf(outcome)->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right, with y growing upward. The line's
    // top may pass the outcome's bottom by one pixel at most.
    EXPECT_LE(line[2].y, big[0].y + 1.0f);
    EXPECT_GE(line[0].y, 0.0f);
    EXPECT_GE(line[0].x, 0.0f);
    EXPECT_LE(line[2].x, static_cast<float>(engine::Screen::width()));
  }
}

}  // namespace
