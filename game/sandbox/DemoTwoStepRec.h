#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

class CameraFollow;
class DollController;
class DollRecording;
class FaceController;
class TestRecordingUI;

// The two-step duel: three moves are recorded for the first doll and shown, the player records
// three answers for the second, then both act them out at once and the doll knocked out loses.
// States run 0 to 11 once; a state entered in a frame is handled by the later steps of that
// frame. The outcome goes to the run's report ("outcome": "victory" when the player's doll wins,
// "defeat" when it loses, and "duelWinner": the winning doll's name).
class DemoTwoStepRec : public engine::Component {
 public:
  int state = 0;
  engine::Ref<TestRecordingUI> FirstPlayer;
  engine::Ref<TestRecordingUI> SecondPlayer;
  engine::Ref<DollRecording> FirstPlayerFinal;
  engine::Ref<DollRecording> SecondPlayerFinal;
  engine::Ref<engine::Animator> SecondPlayerAnimator;
  engine::Ref<engine::Animator> FirstPlayerAnimator;
  engine::Ref<CameraFollow> CamFollow;
  engine::Ref<engine::GameObject> State1Cam, State2Cam, State3Cam, State5Cam, FailCam, WinCam;
  float transitTimer = 0.0f;
  engine::Ref<engine::GameObject> TextIntro, TextFirst, TextSecond, TextThird, TextM1, TextM2,
      TextM3, TextWin, TextFail;
  engine::Ref<engine::GameObject> PlanningGrid;
  glm::vec3 PlanGridPos{0.0f};
  glm::vec3 PlanGridHidePos{0.0f};
  engine::Ref<engine::GameObject> StaminaBar;
  int firstRecCount = 0;
  int secondRecCount = 0;
  bool startedPlaying = false;
  int showingNum = 0;

  // The camera counts as arrived this close to its follow point.
  static constexpr float kArrived = 0.1f;
  // Pause between the moves of a doll when they are played.
  static constexpr float kMoveInterval = 0.5f;

  void Awake() override;
  void Update() override;

 private:
  void Step();
  bool CameraArrived() const;
  void Follow(const engine::Ref<engine::GameObject>& point);
  void ShowMoveCaptions();
  void MoveGrid(const glm::vec3& to, float maxStep);
  void DeclareWinner(DollRecording* winner, DollRecording* loser, bool playerWon);
  static DollController* DollOf(const DollRecording* rec);
  static FaceController* FaceOf(const DollRecording* rec);
};

}  // namespace game
