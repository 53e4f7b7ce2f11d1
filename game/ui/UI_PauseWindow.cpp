#include "game/ui/UI_PauseWindow.h"

#include <functional>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Vorn_SceneLoader.h"
#include "game/combat/TimeLerper.h"

namespace game {

namespace {

void Hook(const engine::Ref<engine::Button>& button, engine::Ref<UI_PauseWindow> window,
          void (UI_PauseWindow::*action)()) {
  if (!button) return;
  // Held by reference: a click that comes after the window is gone does nothing.
  button->onClick.AddListener([window, action] {
    if (window) (window.get()->*action)();
  });
}

}  // namespace

void UI_PauseWindow::Start() {
  const engine::Ref<UI_PauseWindow> self(this);
  Hook(pauseButton, self, &UI_PauseWindow::Pause);
  Hook(resumeButton, self, &UI_PauseWindow::Resume);
  Hook(restartButton, self, &UI_PauseWindow::Restart);
  Hook(soundButton, self, &UI_PauseWindow::ToggleSound);
  Hook(quitButton, self, &UI_PauseWindow::Quit);
  if (overlay && !paused_) overlay->SetActive(false);
  ShowSoundState();
}

void UI_PauseWindow::Pause() {
  if (paused_) return;
  paused_ = true;
  resumeScale_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  stopped_.clear();
  for (const engine::Ref<engine::Component>& c : stopWhilePaused) {
    if (!c || !c->enabled()) continue;
    c->SetEnabled(false);
    stopped_.push_back(c);
  }
  if (overlay) overlay->SetActive(true);
  if (pauseButton) pauseButton->gameObject()->SetActive(false);
  ShowSoundState();
  // The profile's owner holds changes not yet in the store.
  if (GameManager* gm = GameManager::Instance()) gm->playerData.SaveData();
  if (!engine::Prefs::Save()) engine::Log::Warning("UI_PauseWindow: the profile was not saved");
}

void UI_PauseWindow::Resume() {
  if (!paused_) return;
  Leave();
  engine::Time::SetTimeScale(resumeScale_);
}

void UI_PauseWindow::Leave() {
  paused_ = false;
  for (const engine::Ref<engine::Component>& c : stopped_)
    if (c) c->SetEnabled(true);
  stopped_.clear();
  if (overlay) overlay->SetActive(false);
  if (pauseButton) pauseButton->gameObject()->SetActive(true);
}

void UI_PauseWindow::Restart() {
  const std::string scene = engine::SceneManager::activeSceneName();
  if (paused_) Leave();
  // A fresh level at normal speed: no slow motion carried over from the one left.
  TimeLerper::ResetState();
  engine::Time::SetTimeScale(1.0f);
  engine::Prefs::Save();
  // Through the campaign when there is one: the loading cover and the level's start event, as
  // for any level start. A restart is no defeat and is not counted as one.
  if (Vorn_SceneLoader* loader = Vorn_SceneLoader::Instance()) {
    loader->LoadScene(scene);
    return;
  }
  if (!engine::SceneManager::LoadScene(scene))
    engine::Log::Error("UI_PauseWindow: cannot restart '" + scene + "'");
}

void UI_PauseWindow::ToggleSound() {
  const bool on = !engine::Settings::GetBool(kSoundSetting, true);
  engine::Settings::SetBool(kSoundSetting, on);
  if (!engine::Settings::Save())
    engine::Log::Warning("UI_PauseWindow: the sound setting was not saved");
  ShowSoundState();
}

void UI_PauseWindow::Quit() {
  engine::Prefs::Save();
  engine::Application::Quit();
}

void UI_PauseWindow::ShowSoundState() {
  if (soundLabel)
    soundLabel->text = engine::Settings::GetBool(kSoundSetting, true) ? soundOnText : soundOffText;
}

void UI_PauseWindow::Update() {
  const bool key = engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
                   engine::Input::GetKeyDown(engine::Key('p'));
  if (key) {
    if (paused_)
      Resume();
    else
      Pause();
  }
  if (!paused_ && pauseButton) {
    bool busy = false;
    for (const engine::Ref<engine::GameObject>& go : hideButtonWhile)
      busy = busy || (go && go->activeInHierarchy());
    if (pauseButton->gameObject()->activeSelf() == busy)
      pauseButton->gameObject()->SetActive(!busy);
  }
  // Something set the scale while paused (an offer closing, the slow motion's end): that is
  // the scale to come back to, and time stays stopped.
  if (paused_ && engine::Time::timeScale() != 0.0f) {
    resumeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
  }
}

void UI_PauseWindow::OnApplicationPause(bool pausing) {
  // Coming back finds the game paused; the player resumes when ready.
  if (pausing && pauseOnFocusLoss) Pause();
}

void UI_PauseWindow::OnDestroy() {
  // Leaving the scene while paused must not leave the next one stopped.
  if (paused_) engine::Time::SetTimeScale(resumeScale_);
}

}  // namespace game
