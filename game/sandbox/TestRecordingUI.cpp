/*
 * Records the donor's poses into a sequence while a time budget runs down. FixedUpdate drives the
 * states: 0 starts a recording, 1 samples until the budget is spent, and 2 holds the result. With
 * AutoPlay, state 2 returns to 0 once the player has finished, so recording and playback
 * alternate.
 */
#include "game/sandbox/TestRecordingUI.h"

#include <algorithm>

#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/ObjectManipulation.h"

namespace game {

void TestRecordingUI::StartRec() {
  _tmr = 0.0f;
  state = 1;
  // A new object each time, because a player may still share the previous sequence.
  Seq = std::make_shared<RecordingSequence>();
  lastSnap = Donor ? Donor->MakeSnap() : RecordingFrame{};
  if (DemoManip) DemoManip->SetEnabled(true);
}

void TestRecordingUI::EndRec() {
  // Spending the whole budget lets the next Record call end the recording along its normal path,
  // final sample included.
  if (state == 1) _tmr = RecTime;
}

std::shared_ptr<RecordingSequence> TestRecordingUI::LastSequence() const {
  return Seq ? std::make_shared<RecordingSequence>(*Seq) : std::make_shared<RecordingSequence>();
}

void TestRecordingUI::PlayLastRec() {
  if (Player) Player->PlayRecorded(Seq);
}

void TestRecordingUI::FixedUpdate() {
  if (state == 0) StartRec();
  if (state == 1) {
    Record();
  } else if (state == 2 && AutoPlay) {
    if (!Player || !Player->RecordingPlaying()) state = 0;
  }
}

void TestRecordingUI::Record() {
  const float step = engine::Time::fixedDeltaTime();
  const RecordingFrame now = Donor ? Donor->MakeSnap() : RecordingFrame{};
  const size_t n = std::min(now.Positions.size(), lastSnap.Positions.size());
  float m = 0.0f;
  // The largest shift of a single object since the last stored sample, not since the last step.
  for (size_t i = 0; i < n; ++i)
    m = std::max(m, glm::distance(now.Positions[i], lastSnap.Positions[i]));

  // With a step of 0.02, a multiplier of 1, a shift of 0.1 and PerDistanceTimer 2, this step costs
  // 0.02 + 0.2 = 0.22.
  const float dt = step * TimeTimerMultiplier + m * PerDistanceTimer;
  _tmr += dt;
  _snptmr += dt;
  ShowStamina(RecTime != 0.0f ? (RecTime - _tmr) / RecTime : 0.0f);

  bool sample = false;
  if (_snptmr >= SnapIntervalTime) {
    _snptmr -= SnapIntervalTime;
    sample = true;
  } else if (_tmr >= RecTime) {
    sample = true;
  } else {
    sample = m >= SnapIntervalDeltaPos;
  }
  if (sample) {
    lastSnap = now;
    Seq->frames.push_back(lastSnap);
    Seq->time.push_back(PlaybackFactor * _tmr);
  }

  // Comes after sampling, so the closing pose is already in the sequence when playback starts.
  if (_tmr >= RecTime) {
    state = 2;
    if (DemoManip) DemoManip->SetEnabled(false);
    if (AutoPlay && Player) Player->PlayRecorded(Seq);
  }
}

void TestRecordingUI::ShowStamina(float fraction) const {
  if (!FillImg) return;
  if (auto* slider = FillImg->GetComponent<engine::Slider>())
    slider->SetValue(fraction);
  else if (auto* image = FillImg->GetComponent<engine::Image>())
    image->SetFillAmount(fraction);
}

}  // namespace game
