#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/JsonFwd.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.0f;  // ints and bools too (0/1); triggers start unset
};

enum class AnimatorConditionMode { Greater, Less, Equals, NotEqual, True, False, Set };

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::Set;
  float threshold = 0.0f;
  // Worked out once from the parameter's type, for the test made every frame: the threshold as
  // compared (rounded for an integer), and whether the parameter is a trigger the firing consumes.
  float compareTo = 0.0f;
  bool trigger = false;
};

struct BlendChild {
  int clip = -1;
  float threshold = 0.0f;
};

// A state plays one clip, or a one-dimensional blend of clips over a float parameter.
struct AnimatorState {
  std::string name;
  int clip = -1;
  int blendParameter = -1;
  std::vector<BlendChild> children;  // sorted by threshold
  float speed = 1.0f;

  bool isBlend() const { return blendParameter >= 0; }
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.0f;  // seconds of cross-fade
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  bool canTransitionToSelf = false;  // any-state transitions only
};

// A thing a clip animates, resolved against an animator's object tree once per animator.
struct AnimationBinding {
  std::string path;
  CurveTarget target = CurveTarget::Position;
  std::string property;
  int components = 3;
};

// A controller asset: parameters, states with their clips, and the transitions between states.
// Shared by every animator that uses it; never changed once loaded.
//
// Asset layout (JSON):
//   { "parameters": [ {"name": "Num", "type": "int", "default": 0}, ... ],   // float int bool
//   trigger
//     "defaultState": "Idle",                                                 // else the first
//     state "states": [ {"name": "Idle", "clip": "Idle", "speed": 1},
//                 {"name": "Attack", "blend": {"parameter": "Blend",
//                    "children": [ {"clip": "Slow", "threshold": 0}, {"clip": "Fast", "threshold":
//                    1} ]}} ],
//     "transitions": [ {"from": "Idle", "to": "Attack", "duration": 0.1,
//                       "conditions": [ {"parameter": "Num", "mode": "equals", "value": 1} ],
//                       "exitTime": 0.9},                                     // exitTime implies
//                       hasExitTime
//                      {"from": "AnyState", "to": "Idle", "canTransitionToSelf": false, ...} ],
//     "clips": { "Idle": { clip record, see AnimationClip }, "Slow": "anim/clips/slow.json" } }
// Condition modes: float greater/less; int equals/notEqual/greater/less; bool true/false;
// trigger set (the default for triggers; "true" for bools).
class AnimatorController {
 public:
  static constexpr const char* kAnyState = "AnyState";

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimationBinding>& bindings() const { return bindings_; }
  // Indexes into transitions(), in asset order.
  const std::vector<int>& anyStateTransitions() const { return anyStateTransitions_; }
  const std::vector<int>& TransitionsFrom(int state) const { return stateTransitions_[state]; }
  int defaultState() const { return defaultState_; }

  int FindState(std::string_view stateName) const;
  int FindParameter(std::string_view parameterName) const;

  // True the first time a key is seen: lets animators warn once per name and controller.
  bool FirstWarning(const std::string& key) const { return warned_.insert(key).second; }

  // Loads a controller asset (path relative to the assets directory) once and keeps it for the
  // life of the process. Null, with an error line naming the asset, when it cannot be used.
  static const AnimatorController* Load(const std::string& assetPath);
  // Builds a controller from an in-memory record (builders, tests); the caller owns it. Null,
  // with an error line naming `name`, when the record is unusable. Clips given as strings are
  // read from the assets directory.
  static std::unique_ptr<AnimatorController> FromJson(const Json& json, const std::string& name);

 private:
  bool Read(const Json& json, std::string* error);
  int BindingFor(const AnimationCurve& curve);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimationClip> clips_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<int> anyStateTransitions_;
  std::vector<std::vector<int>> stateTransitions_;
  std::vector<AnimationBinding> bindings_;
  int defaultState_ = 0;
  mutable std::set<std::string> warned_;
};

}  // namespace engine
