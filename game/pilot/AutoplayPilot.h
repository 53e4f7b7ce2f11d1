#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UI_Vorn_MainCanvas;
class UI_Vorn_Manipulator;
class Vorn_DollController;

// Plays the player's side of a fight the way a person with a mouse would: it presses the
// primary pointer on one of the limb handles it sees on screen, pulls back a little, swings the
// pointer toward the enemy's head or body, holds, lets go, and waits a moment. Everything goes
// through injected pointer input; it never touches a target, a body or a health value. Its
// choices come from the game's seeded random numbers, so a seed always plays the same fight.
//
// When the finishing-blow prompt comes up it lets go of its handle and taps the screen once at a
// random moment of the meter's sweep, as a player would.
//
// It also adds to the run's report: "poseHash" (every rigid body's position, hashed, so that two
// runs can be compared blow for blow), "pilotSwings", "pilotSwingsLanded", "pilotBlowsLanded" and
// "pilotFinishTaps".
class AutoplayPilot : public engine::Component {
 public:
  // The director whose handles it uses; the scene's director when unset.
  engine::Ref<UI_Vorn_MainCanvas> director;
  // Real seconds between letting go and the next press.
  float minPause = 0.12f;
  float maxPause = 0.45f;
  // Pointer speed of the swing and length of the pull-back, in screen widths (per second).
  float minStrikeSpeed = 4.0f;
  float maxStrikeSpeed = 8.0f;
  float minWindUp = 0.07f;
  float maxWindUp = 0.14f;
  // How far past the aim point the swing carries the target, as a multiple of the way there.
  float minFollowThrough = 1.6f;
  float maxFollowThrough = 2.6f;
  // Frames the pointer stays down at the end of a swing.
  int minHoldFrames = 2;
  int maxHoldFrames = 8;
  // Real seconds from the finishing-blow prompt showing to the tap.
  float minTapDelay = 0.15f;
  float maxTapDelay = 1.2f;

  // --- what it has done
  int swings = 0;        // presses that became drags
  int blowsLanded = 0;   // frames in which the enemy's health fell while it was swinging or since
  int swingsLanded = 0;  // swings during which the enemy's health fell at least once
  int finishTaps = 0;    // taps on the finishing-blow prompt

  void Update() override;
  // The report is read once the run ends; the pose hash walks every body, so it is taken then.
  void OnApplicationQuit() override;

  // A hash of the position of every rigid body of the active scene, in creation order.
  static std::uint64_t PoseHash();

 private:
  enum class Phase { Waiting, Pressed, WindUp, Strike, Hold };

  UI_Vorn_MainCanvas* Director() const;
  bool FightOn() const;
  bool FinishPromptShown() const;
  void PlayFinishPrompt();
  bool PickSwing();
  void MovePointer(glm::vec2 to);
  void Release();

  Phase phase_ = Phase::Waiting;
  float pauseLeft_ = 0.5f;
  engine::Ref<UI_Vorn_Manipulator> handle_;
  glm::vec2 pointer_{0.0f};
  glm::vec2 windUpStep_{0.0f};
  int windUpFrames_ = 0;
  glm::vec2 strikeEnd_{0.0f};
  float strikeSpeed_ = 0.0f;  // pixels per second
  int holdFrames_ = 0;
  engine::Ref<Vorn_DollController> watchedEnemy_;
  float lastEnemyHP_ = 0.0f;
  bool swingLanded_ = false;  // the swing under way has landed
  float tapDelay_ = -1.0f;    // counting down to the tap while the prompt shows; < 0: not yet
  bool tapDown_ = false;      // pressed last frame, to be let go this one
  glm::vec2 tapAt_{0.0f};
};

}  // namespace game
