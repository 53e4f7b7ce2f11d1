#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

struct RecordingSequence;
class TestRecordingUI;

// The game's side of the two-step duel: while its recorder records, it swings one of the
// doll's targets (a hand or a foot) at one of the aim points, then ends the recording. Each
// recording gets one swing; choices come from the game's seeded random numbers.
class DemoOpponent : public engine::Component {
 public:
  engine::Ref<TestRecordingUI> recorder;
  // The targets it may swing, each kept within `reach` of `reachFrom`.
  std::vector<engine::Ref<engine::GameObject>> limbs;
  engine::Ref<engine::GameObject> reachFrom;
  float reach = 0.8f;
  std::vector<engine::Ref<engine::GameObject>> aims;
  float speed = 2.5f;  // units per second
  float followThrough = 1.3f;
  // Seconds held at the end of the swing before the recording is ended.
  float hold = 0.15f;

  void FixedUpdate() override;

 private:
  void BeginSwing();

  std::shared_ptr<const RecordingSequence> swungFor_;  // the recording the last swing was for
  engine::Ref<engine::GameObject> limb_;
  glm::vec3 end_{0.0f};
  float holdLeft_ = 0.0f;
  bool swinging_ = false;
};

}  // namespace game
