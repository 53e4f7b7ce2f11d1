#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"

namespace engine {

// Builds a clip record in code, for content builders that make their animation without a file.
// The record is read exactly as an asset's would be, so the same checks apply.
class AnimationClipBuilder {
 public:
  struct Key {
    float time;
    std::vector<float> value;  // 1 to 4 numbers; rotation is Euler degrees (3) or x y z w (4)
  };

  explicit AnimationClipBuilder(std::string name) : name_(std::move(name)) {}
  AnimationClipBuilder& Length(float seconds);
  AnimationClipBuilder& Loop(bool loop = true);
  // property: position, rotation, quaternion, scale, active, or a component property ("color").
  AnimationClipBuilder& Curve(std::string path, std::string property, std::vector<Key> keys,
                              std::string interpolation = "linear");
  AnimationClipBuilder& Event(float time, std::string eventName);

  const std::string& name() const { return name_; }
  const Json& record() const { return record_; }

 private:
  std::string name_;
  Json record_ = Json::object();
};

// One condition of a transition, made with the helpers of namespace `when`.
struct TransitionCondition {
  std::string parameter;
  std::string mode;
  std::optional<float> value;
};

namespace when {
inline TransitionCondition Trigger(std::string p) {
  return {std::move(p), "set", std::nullopt};
}
inline TransitionCondition True(std::string p) {
  return {std::move(p), "true", std::nullopt};
}
inline TransitionCondition False(std::string p) {
  return {std::move(p), "false", std::nullopt};
}
inline TransitionCondition Equals(std::string p, float v) {
  return {std::move(p), "equals", v};
}
inline TransitionCondition NotEqual(std::string p, float v) {
  return {std::move(p), "notEqual", v};
}
inline TransitionCondition Greater(std::string p, float v) {
  return {std::move(p), "greater", v};
}
inline TransitionCondition Less(std::string p, float v) {
  return {std::move(p), "less", v};
}
}  // namespace when

struct TransitionOptions {
  float duration = 0.0f;             // seconds of cross-fade
  std::optional<float> exitTime;     // normalised time of the source state
  bool canTransitionToSelf = false;  // any-state transitions only
};

// Builds a controller in code. Build() checks it exactly as an asset is checked.
//   auto c = AnimatorControllerBuilder("Face")
//                .Trigger("Smile_Trigger")
//                .Clip(AnimationClipBuilder("Idle").Loop().Curve(...))
//                .State("Idle", "Idle")
//                .Transition(AnimatorController::kAnyState, "Smile",
//                {when::Trigger("Smile_Trigger")}) .Build();
class AnimatorControllerBuilder {
 public:
  explicit AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

  AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0.0f);
  AnimatorControllerBuilder& Int(std::string name, int defaultValue = 0);
  AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
  AnimatorControllerBuilder& Trigger(std::string name);

  AnimatorControllerBuilder& Clip(const AnimationClipBuilder& clip);
  // A clip kept in a file under the assets directory.
  AnimatorControllerBuilder& ClipFile(std::string name, std::string assetPath);

  AnimatorControllerBuilder& State(std::string name, std::string clip, float speed = 1.0f);
  AnimatorControllerBuilder& BlendState(std::string name, std::string parameter,
                                        std::vector<std::pair<std::string, float>> clipThresholds,
                                        float speed = 1.0f);
  AnimatorControllerBuilder& DefaultState(std::string name);

  AnimatorControllerBuilder& Transition(std::string from, std::string to,
                                        std::vector<TransitionCondition> conditions,
                                        TransitionOptions options = {});

  const Json& record() const { return record_; }
  // Null, with an error line naming the controller, when the record is unusable.
  std::unique_ptr<AnimatorController> Build() const;
  // Builds the first time a controller of this name is asked for and keeps it for the life of
  // the process, as Load does for assets: scene builders that run on every load share one.
  // Null (and the error line, once) when the record is unusable.
  const AnimatorController* Shared() const;

 private:
  AnimatorControllerBuilder& Parameter(std::string name, const char* type, Json defaultValue);

  std::string name_;
  Json record_ = Json::object();
};

}  // namespace engine
