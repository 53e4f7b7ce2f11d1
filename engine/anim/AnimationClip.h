#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/JsonFwd.h"

namespace engine {

// What a curve drives on the object it names.
enum class CurveTarget {
  Position,  // local position, 3 values
  Rotation,  // local rotation, kept as a quaternion (x, y, z, w)
  Scale,     // local scale, 3 values
  Active,    // the object's own active flag, 1 value (> 0.5 is active)
  Property,  // a named component property, written through Component::ApplyAnimatedProperty
};

enum class CurveInterpolation { Step, Linear, Cubic };

struct Keyframe {
  float time = 0.0f;
  glm::vec4 value{0.0f};
  // Slopes per second for cubic curves; filled in from the neighbours when the asset gives none.
  glm::vec4 inTangent{0.0f};
  glm::vec4 outTangent{0.0f};
};

// One animated value over the clip's time. Rotation curves always slerp between neighbouring
// keys, whatever their interpolation says.
struct AnimationCurve {
  std::string path;  // relative to the animator's object; "" is the object itself
  CurveTarget target = CurveTarget::Position;
  std::string property;  // the component property name for CurveTarget::Property
  int components = 3;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<Keyframe> keys;  // sorted by time
  int binding = -1;            // index into the controller's binding list

  glm::vec4 Evaluate(float time) const;
};

struct ClipEvent {
  float time = 0.0f;  // seconds into the clip
  std::string name;
};

// A named piece of animation: curves and events over a length of time.
class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<ClipEvent> events;  // sorted by time

  // Reads a clip record; on failure returns nothing and says why in error.
  static std::optional<AnimationClip> FromJson(const Json& json, const std::string& name,
                                               std::string* error);

  // Clip seconds for a state's normalised time: wrapped when looping, clamped otherwise.
  float ClipTime(float normalizedTime) const;
  // A stand-in for a clip time such that two times with the same stand-in sample every curve
  // alike: the curves hold their first key before it and their last after it, so all times
  // outside the span where some curve moves share one (a held pose is not worked out again).
  float SampleKey(float clipTime) const;
};

glm::vec4 QuatToVec4(const glm::quat& q);
glm::quat Vec4ToQuat(const glm::vec4& v);

}  // namespace engine
