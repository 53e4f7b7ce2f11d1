/*
 * Runs a duel as a numbered state machine that Step advances from Update. The first recorder takes
 * three moves, which its doll plays back as a preview; then the second recorder takes three. Both
 * lists are copied to the two final dolls, which play them at the same time until one doll's
 * controller is disabled. DeclareWinner then shows the result and parks the machine in state 11.
 * The states share transitTimer, startedPlaying and showingNum, so each has to be set again before
 * its next use.
 */
#include "game/sandbox/DemoTwoStepRec.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "game/combat/FaceController.h"
#include "game/sandbox/CameraFollow.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/TestRecordingUI.h"

namespace game {

namespace {

// Skips unset references, so a scene may leave out captions or bars.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

DollController* DemoTwoStepRec::DollOf(const DollRecording* rec) {
  return rec ? rec->GetComponentInParent<DollController>() : nullptr;
}

FaceController* DemoTwoStepRec::FaceOf(const DollRecording* rec) {
  return rec ? rec->GetComponentInChildren<FaceController>(true) : nullptr;
}

// Both recorders stay off until their own state enables them: the first in state 0, the second at
// the end of state 4.
void DemoTwoStepRec::Awake() {
  if (FirstPlayer) FirstPlayer->SetEnabled(false);
  if (SecondPlayer) SecondPlayer->SetEnabled(false);
}

// Without a CamFollow this is true, so the states that wait for the camera still move on.
bool DemoTwoStepRec::CameraArrived() const {
  return !CamFollow || CamFollow->currentDistance() < kArrived;
}

void DemoTwoStepRec::Follow(const engine::Ref<engine::GameObject>& point) {
  if (CamFollow) CamFollow->FollowPoint = point;
}

// Also hides the earlier captions, so the right one is left showing even if a number was skipped
// between two calls.
void DemoTwoStepRec::ShowMoveCaptions() {
  if (showingNum == 0) {
    Show(TextM1, true);
  } else if (showingNum == 1) {
    Show(TextM1, false);
    Show(TextM2, true);
  } else if (showingNum == 2) {
    Show(TextM1, false);
    Show(TextM2, false);
    Show(TextM3, true);
  }
}

// maxStep is in units per call, not per second. From 25 units away with a step of 10 the grid
// stands at 15, then 5, then exactly on the target; landing this way also avoids dividing by a
// zero length.
void DemoTwoStepRec::MoveGrid(const glm::vec3& to, float maxStep) {
  if (!PlanningGrid) return;
  engine::Transform* t = PlanningGrid->transform();
  const glm::vec3 d = to - t->position();
  const float len = glm::length(d);
  t->SetPosition(len <= maxStep ? to : t->position() + d / len * maxStep);
}

// Logs the last state reached in a frame: a step running from 9 through 10 to 11 logs just 11.
void DemoTwoStepRec::Update() {
  const int stateBefore = state;
  Step();
  if (state != stateBefore)
    engine::Log::Info("Duel state " + std::to_string(state) + " at " +
                      std::to_string(engine::Time::time()) + " s");
}

// The states are separate ifs in rising order, not an else chain, so a state set by one block can
// be handled by a later block in the same call.
void DemoTwoStepRec::Step() {
  const float dt = engine::Time::deltaTime();
  DollRecording* firstDonor = FirstPlayer ? FirstPlayer->Donor.get() : nullptr;
  DollRecording* secondDonor = SecondPlayer ? SecondPlayer->Donor.get() : nullptr;

  if (state == 0 && FirstPlayer) {
    FirstPlayer->SetEnabled(true);
    Follow(State1Cam);
    state = 1;
    FirstPlayer->StartRec();
    if (FaceController* face = FaceOf(firstDonor)) face->OnAngry();
  }
  if (state == 1 && FirstPlayer) {
    // Counting from 0, recordings are started at counts 0, 1 and 2. The count is tested before
    // RecDone, so the third recording is not stored twice.
    if (firstRecCount > 2) {
      state = 2;
      Follow(State2Cam);
      if (FirstPlayer->DemoManip) FirstPlayer->DemoManip->SetEnabled(false);
      FirstPlayer->SetEnabled(false);
      transitTimer = 1.0f;
      Show(TextIntro, true);
      Show(StaminaBar, false);
    } else if (FirstPlayer->RecDone()) {
      ++firstRecCount;
      if (firstDonor) firstDonor->Sequences.push_back(FirstPlayer->LastSequence());
      if (firstRecCount <= 2) FirstPlayer->StartRec();
    }
  }
  // The one-second pause starts to run once the camera has arrived, not when the state begins.
  if (state == 2 && CameraArrived()) {
    transitTimer -= dt;
    if (transitTimer <= 0.0f) state = 3;
  }
  if (state == 3 && firstDonor) {
    // The caption follows the number read in the previous frame, since showingNum is refreshed
    // after this call.
    ShowMoveCaptions();
    showingNum = firstDonor->CurrentSequence();
    if (!startedPlaying) {
      firstDonor->PlayMySequences(kMoveInterval);
      startedPlaying = true;
    }
    if (!firstDonor->SequencesPlaying()) {
      state = 4;
      Follow(State3Cam);
      // Cleared here because state 8 uses the same flag to start the final playback once.
      startedPlaying = false;
      transitTimer = 1.0f;
      Show(TextIntro, false);
      if (!firstDonor->Sequences.empty() && !firstDonor->Sequences[0]->frames.empty())
        firstDonor->LoadSnap(firstDonor->Sequences[0]->frames[0]);
      if (FaceController* face = FaceOf(secondDonor)) face->OnAngry();
      Show(TextM3, false);
    }
  }
  if (state == 4 && CameraArrived()) {
    transitTimer -= dt;
    if (transitTimer <= 0.0f) {
      state = 5;
      // The doll is switched off but kept, as state 8 still copies its Sequences.
      if (firstDonor) firstDonor->gameObject()->SetActive(false);
      if (SecondPlayer) SecondPlayer->SetEnabled(true);
      Show(StaminaBar, true);
    }
  }
  // Step starts the second and third recordings here, each after storing the one before; the first
  // is not started by this block.
  if (state == 5 && SecondPlayer) {
    MoveGrid(PlanGridPos, 10.0f);
    if (secondRecCount == 0) {
      Show(TextFirst, true);
    } else if (secondRecCount == 1) {
      Show(TextFirst, false);
      Show(TextSecond, true);
    } else if (secondRecCount == 2) {
      Show(TextFirst, false);
      Show(TextSecond, false);
      Show(TextThird, true);
    }
    if (secondRecCount > 2) {
      Show(TextThird, false);
      state = 6;
      if (SecondPlayer->DemoManip) SecondPlayer->DemoManip->SetEnabled(false);
      SecondPlayer->SetEnabled(false);
      transitTimer = 1.2f;
      Show(StaminaBar, false);
    } else if (SecondPlayer->RecDone()) {
      ++secondRecCount;
      if (SecondPlayer->Player)
        SecondPlayer->Player->Sequences.push_back(SecondPlayer->LastSequence());
      if (secondRecCount <= 2) SecondPlayer->StartRec();
    }
  }
  // This change waits on time alone, 1.2 s, and not on the camera.
  if (state == 6) {
    transitTimer -= dt;
    if (transitTimer <= 0.0f) {
      if (FirstPlayerFinal) FirstPlayerFinal->gameObject()->SetActive(true);
      if (SecondPlayerFinal) SecondPlayerFinal->gameObject()->SetActive(true);
      if (secondDonor) secondDonor->gameObject()->SetActive(false);
      transitTimer = 0.6f;
      state = 7;
      Follow(State5Cam);
      if (FaceController* face = FaceOf(FirstPlayerFinal)) face->OnAngry();
      if (FaceController* face = FaceOf(SecondPlayerFinal)) face->OnAngry();
    }
  }
  if (state >= 7) MoveGrid(PlanGridHidePos, 25.0f);
  if (state == 7 && CameraArrived()) {
    transitTimer -= dt;
    if (transitTimer <= 0.0f) {
      state = 8;
      // The preview left its last number here; without the reset the final playback would open
      // with that caption.
      showingNum = 0;
    }
  }
  DollController* first = DollOf(FirstPlayerFinal);
  DollController* second = DollOf(SecondPlayerFinal);
  if (state == 8 && FirstPlayerFinal && SecondPlayerFinal) {
    ShowMoveCaptions();
    showingNum = SecondPlayerFinal->CurrentSequence();
    // Refilled every frame of state 8, so state 9 begins with the full 0.9 s.
    transitTimer = 0.9f;
    if (!startedPlaying) {
      // Killable has to be on before playback starts, or a hit would not knock a doll out.
      if (first) first->Killable = true;
      if (second) second->Killable = true;
      if (firstDonor) FirstPlayerFinal->Sequences = firstDonor->Sequences;
      if (SecondPlayer && SecondPlayer->Player)
        SecondPlayerFinal->Sequences = SecondPlayer->Player->Sequences;
      FirstPlayerFinal->PlayMySequences(kMoveInterval);
      SecondPlayerFinal->PlayMySequences(kMoveInterval);
      startedPlaying = true;
    }
    // A knock-out shows as a disabled DollController, which is what KillableCollider leaves
    // behind.
    if ((first && !first->enabled()) || (second && !second->enabled())) {
      state = 9;
      Show(TextM1, false);
      Show(TextM2, false);
      Show(TextM3, false);
    }
  }
  // The verdict falls after this wait, so a doll knocked out during it counts as out too.
  if (state == 9) {
    transitTimer -= dt;
    if (transitTimer <= 0.0f) state = 10;
  }
  if (state == 10) {
    // Both out in the same frame: the first doll's knock-out decides.
    if (first && !first->enabled()) {
      DeclareWinner(SecondPlayerFinal, FirstPlayerFinal, true);
    } else if (second && !second->enabled()) {
      DeclareWinner(FirstPlayerFinal, SecondPlayerFinal, false);
    }
  }
}

// playerWon goes with the second doll, whose moves came from SecondPlayer. Clearing Killable on
// the winner keeps a late hit from knocking it out during its dance.
void DemoTwoStepRec::DeclareWinner(DollRecording* winner, DollRecording* loser, bool playerWon) {
  Show(playerWon ? TextWin : TextFail, true);
  Follow(playerWon ? WinCam : FailCam);
  if (DollController* doll = DollOf(winner)) doll->Killable = false;
  if (FaceController* face = FaceOf(loser)) face->OnKnockout();
  if (FaceController* face = FaceOf(winner)) face->OnSmile();
  engine::Animator* dance = playerWon ? SecondPlayerAnimator.get() : FirstPlayerAnimator.get();
  if (dance) dance->SetEnabled(true);
  // No block of Step handles 11 as a state of its own, so the result is declared and reported
  // once; the grid alone keeps moving to its hiding place.
  state = 11;
  const std::string name = winner ? winner->gameObject()->name() : std::string();
  engine::Log::Info("Duel won by " + name);
  engine::RunReport::Set("outcome", playerWon ? "victory" : "defeat");
  engine::RunReport::Set("duelWinner", name);
}

}  // namespace game
