#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// One pose: the local position and rotation of every recorded object, in the recording doll's
// list order. Rotations are kept but playback moves positions only.
struct RecordingFrame {
  std::vector<glm::vec3> Positions;
  std::vector<glm::quat> Angles;
};

// One recorded move: a time stamp (seconds from the start of the recording) per pose.
struct RecordingSequence {
  std::vector<float> time;
  std::vector<RecordingFrame> frames;
};

}  // namespace game
