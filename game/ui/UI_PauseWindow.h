#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The pause of a fight. Escape or P, the HUD's pause button or the window losing focus stop
// time and bring up the overlay; Escape or P again, or its main button, resume. The overlay's
// other buttons restart the level, switch the sound on or off and quit. Pausing saves the
// profile.
//
// Resume puts back the time scale that was in force when the pause began (the finishing blow's
// slow motion, an offer's stop). Whatever sets the scale while paused changes what resume puts
// back, not the pause. Components listed in stopWhilePaused (those that read the pointer
// directly, like the finishing meter) are switched off for the pause.
class UI_PauseWindow : public engine::Component {
 public:
  static constexpr const char* kSoundSetting = "sound.on";

  engine::Ref<engine::GameObject> overlay;
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> soundButton;
  engine::Ref<engine::Button> quitButton;
  engine::Ref<engine::Text> soundLabel;
  std::vector<engine::Ref<engine::Component>> stopWhilePaused;
  // While one of these is up (the finishing prompt, which takes any tap) the pause button is
  // hidden, so that a tap meant for it is not taken as theirs; the keys still pause.
  std::vector<engine::Ref<engine::GameObject>> hideButtonWhile;
  std::string soundOnText = "Sound: On";
  std::string soundOffText = "Sound: Off";
  bool pauseOnFocusLoss = true;

  bool paused() const { return paused_; }
  // The scale resume will put back.
  float resumeTimeScale() const { return resumeScale_; }

  // A second Pause while paused changes nothing.
  void Pause();
  void Resume();
  // Loads the level afresh at normal speed.
  void Restart();
  // Flips the sound setting and saves it.
  void ToggleSound();
  // Saves the profile and ends the program.
  void Quit();

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool pausing) override;
  void OnDestroy() override;

 private:
  void ShowSoundState();
  void Leave();
  bool paused_ = false;
  float resumeScale_ = 1.0f;
  std::vector<engine::Ref<engine::Component>> stopped_;
};

}  // namespace game
