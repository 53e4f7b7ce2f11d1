#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sandbox/RecordingSequence.h"

namespace game {

// Takes and sets the poses of a doll's control targets, and plays recorded moves on them: one
// sequence, or all of Sequences one after another with a pause between them. The doll's body
// follows its targets by itself.
class DollRecording : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> RecordedObjects;
  // The moves PlayMySequences plays; sequences are shared, never changed once recorded.
  std::vector<std::shared_ptr<const RecordingSequence>> Sequences;

  float _ct = 0.0f;
  float _nt = 0.0f;
  int _cfid = 0;
  RecordingFrame _cf;
  std::shared_ptr<const RecordingSequence> _cs;
  bool _cp = false;
  RecordingFrame snap;
  int lastSeqId = 0;
  bool seqPlaying = false;
  float chosenSeqInterval = 0.0f;
  float intervaltime = 0.0f;

  RecordingFrame MakeSnap() const;
  // Positions only; a frame that does not fit RecordedObjects is refused with an error line.
  void LoadSnap(const RecordingFrame& Snap);
  // A sequence with no frame, unequal lists or frames that do not fit RecordedObjects is refused
  // with one error line, and nothing plays.
  void PlayRecorded(std::shared_ptr<const RecordingSequence> seq);
  void PlayMySequences(float intervals);

  bool RecordingPlaying() const { return _cp; }
  bool SequencesPlaying() const { return seqPlaying; }
  int CurrentSequence() const { return lastSeqId; }

  void FixedUpdate() override;

 private:
  bool Fits(const RecordingFrame& frame) const;
  void FollowSequence(float step);
};

}  // namespace game
