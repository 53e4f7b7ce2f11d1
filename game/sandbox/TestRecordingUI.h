#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sandbox/RecordingSequence.h"

namespace game {

class DollRecording;
class ObjectManipulation;

// The recorder: samples the donor doll's targets while the player drags them, against a time
// budget shown as a stamina bar that moving spends faster; the finished sequence can be played
// on a second doll. It starts recording by itself at the first physics step with state 0.
class TestRecordingUI : public engine::Component {
 public:
  // The stamina display: its slider, or else its image's fill amount.
  engine::Ref<engine::GameObject> FillImg;
  int state = 0;  // 0 start at the next physics step, 1 recording, 2 recorded
  float RecTime = 1.0f;
  float PlaybackFactor = 1.0f;  // every stored time stamp is multiplied by it
  float _tmr = 0.0f;
  float _snptmr = 0.0f;
  engine::Ref<DollRecording> Donor;
  engine::Ref<DollRecording> Player;
  std::shared_ptr<RecordingSequence> Seq;
  RecordingFrame lastSnap;
  float SnapIntervalTime = 0.041666668f;
  float SnapIntervalDeltaPos = 0.1f;
  float PerDistanceTimer = 0.0f;
  float TimeTimerMultiplier = 1.0f;
  bool AutoPlay = false;
  // Enabled only while recording.
  engine::Ref<ObjectManipulation> DemoManip;

  void StartRec();
  // Ends a recording at the next physics step; nothing outside one.
  void EndRec();
  bool RecDone() const { return _tmr >= RecTime; }
  // A copy of the sequence recorded last.
  std::shared_ptr<RecordingSequence> LastSequence() const;
  void PlayLastRec();

  void FixedUpdate() override;

 private:
  void Record();
  void ShowStamina(float fraction) const;
};

}  // namespace game
