/*
 * Collects chained calls into a JSON record of the shape an asset file has, then has it parsed
 * into a controller. The setters write straight into the record and return the builder, so the
 * order of calls matters only for list order and for repeated names or single values, where the
 * last call wins. Nothing is checked on the way; a bad reference or value first shows when Build
 * hands the record to AnimatorController::FromJson. Shared adds a process-wide store of built
 * controllers on top of Build.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

#include <map>

namespace engine {

namespace {
// Creates the array on first use, so a record that never received an entry lacks the key
// altogether instead of holding an empty list.
Json& List(Json& record, const char* key) {
  if (!record.contains(key)) record[key] = Json::array();
  return record[key];
}
}  // namespace

AnimationClipBuilder& AnimationClipBuilder::Length(float seconds) {
  record_["length"] = seconds;
  return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Loop(bool loop) {
  record_["loop"] = loop;
  return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Curve(std::string path, std::string property,
                                                  std::vector<Key> keys,
                                                  std::string interpolation) {
  Json curve = Json::object();
  curve["path"] = std::move(path);
  curve["property"] = std::move(property);
  curve["interpolation"] = std::move(interpolation);
  // The chained assignment yields the array stored inside the curve, so the loop fills it in
  // place. It has to be complete before the curve is moved into "curves". With no keys, an empty
  // array remains.
  Json& list = curve["keys"] = Json::array();
  for (const Key& k : keys) {
    Json key = Json::object();
    key["t"] = k.time;
    // A single number is written bare, anything else as an array: {0.5, {1}} becomes "t": 0.5,
    // "v": 1, while three numbers become "v": [x, y, z].
    if (k.value.size() == 1) {
      key["v"] = k.value.front();
    } else {
      key["v"] = k.value;
    }
    list.push_back(std::move(key));
  }
  List(record_, "curves").push_back(std::move(curve));
  return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Event(float time, std::string eventName) {
  List(record_, "events").push_back(Json{{"time", time}, {"name", std::move(eventName)}});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(std::string name, const char* type,
                                                                Json defaultValue) {
  Json p = Json::object();
  p["name"] = std::move(name);
  p["type"] = type;
  // Null stands for "no default" and leaves the key out; Trigger relies on this by passing
  // nullptr.
  if (!defaultValue.is_null()) p["default"] = std::move(defaultValue);
  List(record_, "parameters").push_back(std::move(p));
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
  return Parameter(std::move(name), "float", defaultValue);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int defaultValue) {
  return Parameter(std::move(name), "int", defaultValue);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
  return Parameter(std::move(name), "bool", defaultValue);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
  return Parameter(std::move(name), "trigger", nullptr);
}

// Clips are an object keyed by name, so adding a name again replaces the earlier clip. The clip's
// record is copied: changes made to its builder afterwards do not arrive here.
AnimatorControllerBuilder& AnimatorControllerBuilder::Clip(const AnimationClipBuilder& clip) {
  if (!record_.contains("clips")) record_["clips"] = Json::object();
  record_["clips"][clip.name()] = clip.record();
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::ClipFile(std::string name,
                                                               std::string assetPath) {
  if (!record_.contains("clips")) record_["clips"] = Json::object();
  // Shares the "clips" object with Clip, where a string value marks a file and an object an inline
  // record. The same name used in both keeps whichever came last.
  record_["clips"][name] = std::move(assetPath);
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string name, std::string clip,
                                                            float speed) {
  // States are a list, so a repeated name is appended as a second entry, not replaced as a clip
  // would be.
  List(record_, "states")
      .push_back(Json{{"name", std::move(name)}, {"clip", std::move(clip)}, {"speed", speed}});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::BlendState(
    std::string name, std::string parameter,
    std::vector<std::pair<std::string, float>> clipThresholds, float speed) {
  Json children = Json::array();
  // The children keep the caller's order; thresholds are neither sorted nor compared here.
  for (auto& [clip, threshold] : clipThresholds)
    children.push_back(Json{{"clip", clip}, {"threshold", threshold}});
  Json blend = Json::object();
  blend["parameter"] = std::move(parameter);
  blend["children"] = std::move(children);
  // A blend state carries "blend" where a plain state carries "clip".
  List(record_, "states")
      .push_back(Json{{"name", std::move(name)}, {"blend", std::move(blend)}, {"speed", speed}});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string name) {
  record_["defaultState"] = std::move(name);
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(
    std::string from, std::string to, std::vector<TransitionCondition> conditions,
    TransitionOptions options) {
  Json t = Json::object();
  t["from"] = std::move(from);
  t["to"] = std::move(to);
  t["duration"] = options.duration;
  // Written only when set, so that no exit time stays distinct from an exit time of 0.
  if (options.exitTime) t["exitTime"] = *options.exitTime;
  if (options.canTransitionToSelf) t["canTransitionToSelf"] = true;
  Json& list = t["conditions"] = Json::array();
  for (TransitionCondition& c : conditions) {
    Json j = Json::object();
    j["parameter"] = std::move(c.parameter);
    j["mode"] = std::move(c.mode);
    // Trigger, True and False conditions have no value and omit the key; when::Greater("Speed",
    // 0.5f) gives mode "greater" with value 0.5.
    if (c.value) j["value"] = *c.value;
    list.push_back(std::move(j));
  }
  List(record_, "transitions").push_back(std::move(t));
  return *this;
}

// Leaves the builder untouched, so it can be called again, or after further additions.
std::unique_ptr<AnimatorController> AnimatorControllerBuilder::Build() const {
  return AnimatorController::FromJson(record_, name_);
}

const AnimatorController* AnimatorControllerBuilder::Shared() const {
  // One store for all builders, keyed by name alone: a second builder of the same name gets the
  // first one's controller even if its record differs. A null result is stored too, so a failed
  // build is not tried again. Entries are not removed, which keeps the returned pointers valid.
  static std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> kept;
  auto it = kept.find(name_);
  if (it == kept.end()) it = kept.emplace(name_, Build()).first;
  return it->second.get();
}

}  // namespace engine
