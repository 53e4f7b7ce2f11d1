/*
 * Captures local poses of the recorded objects and plays sequences back by blending positions from
 * one pose to the next. PlayRecorded checks a sequence and sets up its first blend, and
 * FixedUpdate advances it through FollowSequence. PlayMySequences adds a chain on top: whenever
 * the current sequence has stopped, FixedUpdate counts down the pause and starts the next one.
 */
#include "game/sandbox/DollRecording.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

RecordingFrame DollRecording::MakeSnap() const {
  RecordingFrame f;
  f.Positions.reserve(RecordedObjects.size());
  f.Angles.reserve(RecordedObjects.size());
  for (const auto& o : RecordedObjects) {
    // A missing object keeps its slot, so that indices still match.
    f.Positions.push_back(o ? o->transform()->localPosition() : glm::vec3(0.0f));
    f.Angles.push_back(o ? o->transform()->localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  return f;
}

bool DollRecording::Fits(const RecordingFrame& frame) const {
  return frame.Positions.size() == RecordedObjects.size();
}

void DollRecording::LoadSnap(const RecordingFrame& Snap) {
  if (!Fits(Snap)) {
    engine::Log::Error("DollRecording: a pose of " + std::to_string(Snap.Positions.size()) +
                       " objects does not fit " + std::to_string(RecordedObjects.size()) +
                       " recorded objects; not set");
    return;
  }
  for (size_t i = 0; i < RecordedObjects.size(); ++i)
    if (RecordedObjects[i]) RecordedObjects[i]->transform()->SetLocalPosition(Snap.Positions[i]);
}

void DollRecording::PlayRecorded(std::shared_ptr<const RecordingSequence> seq) {
  const bool fits = seq && !seq->time.empty() && seq->time.size() == seq->frames.size() &&
                    std::all_of(seq->frames.begin(), seq->frames.end(),
                                [this](const RecordingFrame& f) { return Fits(f); });
  if (!fits) {
    engine::Log::Error(
        "DollRecording: a sequence needs at least one frame, a time stamp per frame and a "
        "position per recorded object in every frame; not played");
    // A refused sequence also stops whatever was playing before.
    _cp = false;
    return;
  }
  _cs = std::move(seq);
  _ct = 0.0f;
  _cfid = 0;
  _cf = _cs->frames[0];
  _nt = _cs->time[0];
  _cp = true;
  // The blend starts from the pose the objects hold now, so they glide to frame 0 over its time
  // stamp instead of jumping there.
  snap = MakeSnap();
}

void DollRecording::PlayMySequences(float intervals) {
  if (Sequences.empty()) {
    engine::Log::Error("DollRecording: no sequences to play");
    return;
  }
  lastSeqId = 0;
  seqPlaying = true;
  chosenSeqInterval = intervaltime = intervals;
  PlayRecorded(Sequences[0]);
}

void DollRecording::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  if (seqPlaying && !_cp) {
    // The pause counts only once a sequence has ended.
    intervaltime -= step;
    if (intervaltime <= 0.0f) {
      ++lastSeqId;
      if (lastSeqId < static_cast<int>(Sequences.size())) {
        intervaltime = chosenSeqInterval;
        // If this sequence is refused, _cp stays false, so the chain waits out another pause and
        // moves on to the following one.
        PlayRecorded(Sequences[static_cast<size_t>(lastSeqId)]);
      } else {
        seqPlaying = false;
      }
    }
  }
  // Runs after the chain logic, so a sequence started above already moves in this same step.
  if (_cp) FollowSequence(step);
}

void DollRecording::FollowSequence(float step) {
  _ct += step;
  // A segment without length goes straight to its target pose, which also avoids dividing by zero.
  const float t = _nt > 0.0f ? std::clamp(_ct / _nt, 0.0f, 1.0f) : 1.0f;
  // The lists fitted when the sequence started; a list changed since is not read past.
  const size_t n = std::min({RecordedObjects.size(), snap.Positions.size(), _cf.Positions.size()});
  for (size_t i = 0; i < n; ++i) {
    if (!RecordedObjects[i]) continue;
    const glm::vec3 from = snap.Positions[i];
    RecordedObjects[i]->transform()->SetLocalPosition(from + (_cf.Positions[i] - from) * t);
  }
  if (_ct < _nt) return;
  ++_cfid;
  // The last frame is the end: playback stops on the one before it.
  if (_cfid >= static_cast<int>(_cs->time.size()) - 1) {
    _cp = false;
    return;
  }
  snap = MakeSnap();
  // The overshoot carries into the next segment: at _ct 0.11 with _nt 0.10, 0.01 remains, so
  // rounding to physics steps does not add up.
  _ct -= _nt;
  _cf = _cs->frames[static_cast<size_t>(_cfid)];
  // Stamps count from the start of the recording, so a segment lasts the difference of two
  // neighbours: 0.10 and 0.25 give 0.15.
  _nt = _cs->time[static_cast<size_t>(_cfid)] - _cs->time[static_cast<size_t>(_cfid - 1)];
}

}  // namespace game
