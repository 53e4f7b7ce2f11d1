// The pause: keys, the focus and the buttons stop and restart time, the scale in force before
// the pause (slow motion included) comes back, the profile is saved, restart reloads the level.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneManager.h"
#include "game/combat/TimeLerper.h"
#include "game/ui/UI_PauseWindow.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::UI_PauseWindow;

// Stands for a component that reads the pointer itself.
class TapReader : public engine::Component {};

// Returns the Button rather than its object; callers reach the object again through gameObject(),
// as the sound label and the visibility checks do.
engine::Button* NewButton(GameObject* parent, const char* name) {
  return engine::NewUiObject(name, parent->transform())->AddComponent<engine::Button>();
}

// A canvas with the window and its buttons, a slow-motion driver and a tap reader.
UI_PauseWindow* BuildWindow() {
  // The canvas object carries the window itself, so hiding the overlay leaves the window active.
  // Resume, Restart, Sound and Quit hang under the overlay and show or hide with it, while Pause
  // sits beside it and has to be switched separately.
  GameObject* canvas = engine::NewUiObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* window = canvas->AddComponent<UI_PauseWindow>();
  GameObject* overlay = engine::NewUiObject("Overlay", canvas->transform());
  window->overlay = overlay;
  window->pauseButton = NewButton(canvas, "Pause");
  window->resumeButton = NewButton(overlay, "Resume");
  window->restartButton = NewButton(overlay, "Restart");
  window->soundButton = NewButton(overlay, "Sound");
  window->quitButton = NewButton(overlay, "Quit");
  window->soundLabel = window->soundButton->gameObject()->AddComponent<engine::Text>();
  // The meter is an object outside the canvas, so hiding UI does not touch it. It must stay the
  // first entry, because MeterOn() reads index 0.
  window->stopWhilePaused.push_back(
      engine::Ref<engine::Component>(engine::NewGameObject("Meter")->AddComponent<TapReader>()));
  engine::NewGameObject("TimeLerper")->AddComponent<game::TimeLerper>();
  return window;
}

// Initializing this constant registers the scene before any test runs. Each load by that name
// calls BuildWindow() again, which is what lets the restart test get a newly built window.
const bool kSceneRegistered = [] {
  engine::SceneManager::Register("test.PauseScene", [](engine::Scene&) { BuildWindow(); });
  return true;
}();

// Members are public because the case table's lambdas reach them through a UI_PauseWindowTest
// reference, which protected access would refuse from a derived test class. The world is a member,
// so it exists before SetUp() loads the scene and outlives TearDown().
class UI_PauseWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    game::TimeLerper::ResetState();
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("test.PauseScene"));
    window = Find();
    ASSERT_NE(window, nullptr);
    tw.Frame();
  }
  void TearDown() override {
    // The easing state and the time scale are reached through static calls, not through the
    // window, so both are put back here for whichever test follows.
    game::TimeLerper::ResetState();
    engine::Time::SetTimeScale(1.0f);
  }
  static UI_PauseWindow* Find() {
    // Skips a window already marked for destruction, so that after a restart the search cannot
    // return the old one.
    for (engine::Component* c : engine::SceneManager::GetActiveScene()->components())
      if (auto* w = dynamic_cast<UI_PauseWindow*>(c); w && !w->pendingDestroy()) return w;
    return nullptr;
  }
  // Press and release each get their own frame, so a second Key() with the same key counts as a
  // new press. The Escape, Escape case depends on that.
  void Key(engine::KeyCode key) {
    engine::Input::InjectKeyDown(key);
    tw.Frame();
    engine::Input::InjectKeyUp(key);
    tw.Frame();
  }
  bool MeterOn() const { return window->stopWhilePaused[0]->enabled(); }

  vorn_test::TestWorld tw;
  UI_PauseWindow* window = nullptr;
};

TEST_F(UI_PauseWindowTest, KeysAndButtonsPauseAndResume) {
  struct Case {
    const char* name;
    void (*pause)(UI_PauseWindowTest&);
    void (*resume)(UI_PauseWindowTest&);
  };
  // The cases run one after another on the same window, so each resume must leave it ready for the
  // next pause. The lambdas capture nothing, as function pointers require, and take the fixture as
  // an argument instead.
  const Case cases[] = {
      {"Escape, Escape", [](UI_PauseWindowTest& t) { t.Key(engine::KeyCode::Escape); },
       [](UI_PauseWindowTest& t) { t.Key(engine::KeyCode::Escape); }},
      {"P, P", [](UI_PauseWindowTest& t) { t.Key(engine::Key('p')); },
       [](UI_PauseWindowTest& t) { t.Key(engine::Key('p')); }},
      {"pause button, resume button",
       [](UI_PauseWindowTest& t) {
         t.window->pauseButton->Press();
         t.tw.Frame();
       },
       [](UI_PauseWindowTest& t) {
         t.window->resumeButton->Press();
         t.tw.Frame();
       }},
      {"focus lost, Escape",
       [](UI_PauseWindowTest& t) {
         // Focus is lost and then regained before the frame runs: the window must still be paused
         // afterwards, so regaining focus alone does not resume.
         t.tw.world().SendApplicationPause(true);
         t.tw.world().SendApplicationPause(false);
         t.tw.Frame();
       },
       [](UI_PauseWindowTest& t) { t.Key(engine::KeyCode::Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(window->paused());
    c.pause(*this);
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(window->overlay->activeSelf());
    EXPECT_FALSE(window->pauseButton->gameObject()->activeSelf());
    EXPECT_FALSE(MeterOn());
    // Time stands still while paused.
    const double before = engine::Time::time();
    // Thirty frames are half a second of real time, yet the game clock must not move at all, hence
    // the exact comparison.
    tw.Frames(30);
    EXPECT_EQ(engine::Time::time(), before);

    c.resume(*this);
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(window->overlay->activeSelf());
    EXPECT_TRUE(window->pauseButton->gameObject()->activeSelf());
    EXPECT_TRUE(MeterOn());
  }
}

TEST_F(UI_PauseWindowTest, ResumeBringsBackTheSlowMotionInForce) {
  // The finishing blow eases time down to 0.4.
  game::TimeLerper::LerpTime(0.4f, 2.0f);
  tw.Seconds(1.0);
  ASSERT_NEAR(engine::Time::timeScale(), 0.4f, 1e-4f);
  game::TimeLerper::LerpTime(1.0f, 0.5f);  // and starts back up slowly
  // At 1/60 second a frame this is 12 frames, short enough to catch the scale strictly between 0.4
  // and 1.
  tw.Seconds(0.2);
  const float slow = engine::Time::timeScale();
  ASSERT_GT(slow, 0.4f);
  ASSERT_LT(slow, 1.0f);

  window->Pause();
  window->Pause();  // a second pause must not take 0 as the scale to come back to
  EXPECT_FLOAT_EQ(window->resumeTimeScale(), slow);
  tw.Seconds(2.0);  // the easing waits too
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  window->Resume();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), slow);
  // Once resumed, the interrupted easing must carry on from the slow value and reach 1 by itself.
  tw.Seconds(3.0);
  EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-5f);
  // Resuming twice changes nothing either.
  const float now = engine::Time::timeScale();
  window->Resume();
  EXPECT_EQ(engine::Time::timeScale(), now);
}

TEST_F(UI_PauseWindowTest, AScaleSetWhilePausedIsTheOneResumeBringsBack) {
  engine::Time::SetTimeScale(0.0f);  // an offer stops time while its advertisement loads
  // Pausing here finds a scale of 0. If the window kept that value, resuming would leave the game
  // stopped; the frames after the change let it take 1 as the scale to return to while holding
  // time at 0.
  window->Pause();
  engine::Time::SetTimeScale(1.0f);  // and its close puts it back, under the pause
  tw.Frames(3);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(window->resumeTimeScale(), 1.0f);
  window->Resume();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UI_PauseWindowTest, PausingSavesTheProfile) {
  // The process id keeps test processes running at once out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn_pause_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::Prefs::Open(dir);
  engine::Prefs::SetString("PlayerData", "{\"coins\":7}");
  window->Pause();
  // The file is read with no frame run in between, so the save has to finish inside Pause().
  std::ifstream in(engine::Prefs::filePath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("coins"), std::string::npos) << engine::Prefs::filePath();
  // The store moves back to memory before its directory is deleted.
  engine::Prefs::OpenInMemory();
  std::filesystem::remove_all(dir);
}

TEST_F(UI_PauseWindowTest, SoundButtonFlipsTheSettingAndSaysSo) {
  window->Pause();
  EXPECT_EQ(window->soundLabel->text, window->soundOnText);
  window->soundButton->Press();
  // The fallback is the opposite of the expected value, here and below, so a setting that was
  // never written fails the check.
  EXPECT_FALSE(engine::Settings::GetBool(UI_PauseWindow::kSoundSetting, true));
  EXPECT_EQ(window->soundLabel->text, window->soundOffText);
  window->soundButton->Press();
  EXPECT_TRUE(engine::Settings::GetBool(UI_PauseWindow::kSoundSetting, false));
  EXPECT_EQ(window->soundLabel->text, window->soundOnText);
  EXPECT_TRUE(window->paused());
}

TEST_F(UI_PauseWindowTest, RestartLoadsTheSameSceneAtNormalSpeed) {
  game::TimeLerper::LerpTime(0.4f, 2.0f);
  tw.Seconds(1.0);
  window->Pause();
  // Marks the old window. A fresh one has the default text, which shows the scene was rebuilt even
  // if the new object happens to reuse the old address.
  window->soundOnText = "the old scene's";
  window->restartButton->Press();
  // The reload takes effect during this frame. From here on `window` refers to the old scene, so
  // the checks use the result of Find().
  tw.Frame();
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "test.PauseScene");
  UI_PauseWindow* fresh = Find();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->soundOnText, UI_PauseWindow().soundOnText);
  EXPECT_FALSE(fresh->paused());
  EXPECT_FALSE(fresh->overlay->activeSelf());
  // No slow motion carried into the new level.
  tw.Seconds(1.0);
  // An easing towards 0.4 that survived the reload would have pulled the scale below 1 during that
  // second.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UI_PauseWindowTest, TheButtonStepsAsideWhileAPromptTakesEveryTap) {
  GameObject* prompt = engine::NewGameObject("Prompt");
  prompt->SetActive(false);
  window->hideButtonWhile.push_back(prompt);
  tw.Frame();
  EXPECT_TRUE(window->pauseButton->gameObject()->activeSelf());
  prompt->SetActive(true);
  tw.Frame();
  EXPECT_FALSE(window->pauseButton->gameObject()->activeSelf());
  Key(engine::KeyCode::Escape);  // the keys still pause
  EXPECT_TRUE(window->paused());
  Key(engine::KeyCode::Escape);
  // Resuming may not simply show the button again; the prompt's state still decides.
  EXPECT_FALSE(window->pauseButton->gameObject()->activeSelf()) << "the prompt is still up";
  prompt->SetActive(false);
  tw.Frame();
  EXPECT_TRUE(window->pauseButton->gameObject()->activeSelf());
}

TEST_F(UI_PauseWindowTest, QuitEndsTheProgram) {
  window->Pause();
  window->quitButton->Press();
  // Quitting only raises a flag on the world, so the test process carries on and can check it.
  EXPECT_TRUE(tw.world().quitRequested());
}

}  // namespace
