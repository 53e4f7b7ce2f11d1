/*
 * Builds an animation controller from JSON and hands out shared instances of it, one per asset
 * path. Load looks in a process-wide cache, then resolves and reads the asset and passes the
 * record to FromJson, which runs Read on a new controller and logs the reason if it fails. Read
 * turns names into indexes, so its sections depend on order: clips and parameters come before the
 * states that refer to them, states before transitions, and curve bindings last. A failure at any
 * point discards the whole controller, and Load remembers that result too.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using namespace animjson;

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and a plain char can be
  // negative, hence the step through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Ignores case, so "Float" and "float" are the same type. An unknown word gives nullopt, which
// Read reports together with the text it found.
std::optional<AnimatorParameterType> ParameterTypeOf(const std::string& s) {
  const std::string t = Lower(s);
  if (t == "float") return AnimatorParameterType::Float;
  if (t == "int" || t == "integer") return AnimatorParameterType::Int;
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  return std::nullopt;
}

// Recognises the word only, ignoring case. Whether the mode suits the tested parameter is decided
// separately by ModeFits.
std::optional<AnimatorConditionMode> ModeOf(const std::string& s) {
  const std::string m = Lower(s);
  if (m == "greater") return AnimatorConditionMode::Greater;
  if (m == "less") return AnimatorConditionMode::Less;
  if (m == "equals") return AnimatorConditionMode::Equals;
  if (m == "notequal") return AnimatorConditionMode::NotEqual;
  if (m == "true") return AnimatorConditionMode::True;
  if (m == "false") return AnimatorConditionMode::False;
  if (m == "set") return AnimatorConditionMode::Set;
  return std::nullopt;
}

// Says which tests each parameter type supports. Floats have no equality test, and bools and
// triggers have no ordering, so Read rejects for example "equals" on a float.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    case AnimatorParameterType::Bool:
      return mode == M::True || mode == M::False;
    case AnimatorParameterType::Trigger:
      return mode == M::Set;
  }
  return false;
}

// Maps the path given to Load to its controller; a null pointer marks an asset that failed. The
// map is created on first use, and since it holds pointers, a controller keeps its address while
// other entries are added.
std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> cache;
  return cache;
}

}  // namespace

// Linear, case-sensitive search that gives -1 for an unknown name. Read also calls it while
// states_ is still being filled, which is how a repeated name is noticed.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Gives curves that animate the same path, target and property one shared index, adding a binding
// at first sight. Returns -1 when the match has another component count: if the first curve on a
// property has 3 components it creates the binding, a second with 3 reuses its index, and one with
// 4 is refused.
int AnimatorController::BindingFor(const AnimationCurve& curve) {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const AnimationBinding& b = bindings_[i];
    if (b.path == curve.path && b.target == curve.target && b.property == curve.property)
      return b.components == curve.components ? static_cast<int>(i) : -1;
  }
  bindings_.push_back({curve.path, curve.target, curve.property, curve.components});
  return static_cast<int>(bindings_.size()) - 1;
}

// Fills the members in place and stops at the first problem, so after false the object is half
// built and must be dropped. It appends without clearing, so it expects a newly made controller.
// The error text is a phrase that continues "Animation controller 'name' ...".
bool AnimatorController::Read(const Json& json, std::string* error) {
  if (!json.is_object()) return Fail(error, "is not a JSON object");
  if (auto bad = UnknownKey(json, {"parameters", "defaultState", "states", "transitions", "clips"});
      !bad.empty())
    return Fail(error, "has an unknown key '" + bad + "'");

  // Clips first: states name them.
  std::unordered_map<std::string, int> clipIndex;
  if (auto clips = json.find("clips"); clips != json.end()) {
    if (!clips->is_object()) return Fail(error, "has 'clips' that is not an object");
    for (auto it = clips->begin(); it != clips->end(); ++it) {
      std::string why;
      std::optional<AnimationClip> clip;
      // A string names a file holding the clip record, anything else is taken as the record
      // itself. In both cases the clip is named by its key here, not by the file.
      if (it->is_string()) {
        const std::string file = it->get<std::string>();
        auto path = ResolveAssetPath(file, &why);
        if (!path) return Fail(error, "names a clip file '" + file + "' that " + why);
        auto record = ReadFile(*path, &why);
        if (!record) return Fail(error, "names a clip file '" + file + "' that " + why);
        clip = AnimationClip::FromJson(*record, it.key(), &why);
        if (!clip) why += " (in '" + file + "')";
      } else {
        clip = AnimationClip::FromJson(*it, it.key(), &why);
      }
      if (!clip) return Fail(error, why);
      // Taken before the push, so the size is the index the new clip is about to get.
      clipIndex[it.key()] = static_cast<int>(clips_.size());
      clips_.push_back(std::move(*clip));
    }
  }

  if (auto params = json.find("parameters"); params != json.end()) {
    if (!params->is_array()) return Fail(error, "has 'parameters' that is not a list");
    for (const Json& p : *params) {
      // An entry that is not an object gets no name or type, so the check below rejects it before
      // any keys are read from it.
      auto pname = p.is_object() ? String(p, "name") : std::nullopt;
      auto ptype = p.is_object() ? String(p, "type") : std::nullopt;
      if (!pname || pname->empty() || !ptype)
        return Fail(error, "has a parameter without a 'name' and a 'type'");
      if (auto bad = UnknownKey(p, {"name", "type", "default"}); !bad.empty())
        return Fail(error, "parameter '" + *pname + "' has an unknown key '" + bad + "'");
      auto type = ParameterTypeOf(*ptype);
      if (!type)
        return Fail(error, "parameter '" + *pname + "' has an unknown type '" + *ptype + "'");
      if (FindParameter(*pname) >= 0)
        return Fail(error, "declares parameter '" + *pname + "' twice");
      AnimatorParameter param{*pname, *type, 0.0f};
      if (auto def = p.find("default"); def != p.end()) {
        // Numbers and booleans are both accepted whatever the declared type; true is stored as 1.
        // The lines after this chain then fit the value to the type.
        if (auto n = NumberWithin(p, "default", kMaxSetting)) {
          param.defaultValue = *n;
        } else if (def->is_boolean()) {
          param.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
        } else {
          return Fail(error, "parameter '" + *pname +
                                 "' has a 'default' that is not a value of at most " +
                                 LimitText(kMaxSetting) + " either way");
        }
        // A trigger's default is still checked above but then dropped, so triggers start unset. An
        // int default of 2.5 becomes 3 (halves round away from zero), and a bool default of 0.2
        // becomes 1.
        if (*type == AnimatorParameterType::Trigger) param.defaultValue = 0.0f;
        if (*type == AnimatorParameterType::Int)
          param.defaultValue = std::round(param.defaultValue);
        if (*type == AnimatorParameterType::Bool) param.defaultValue = param.defaultValue != 0.0f;
      }
      parameters_.push_back(param);
    }
  }

  // At least one state is required, which keeps the initial defaultState_ of 0 a valid index when
  // the asset names no default.
  auto states = json.find("states");
  if (states == json.end() || !states->is_array() || states->empty())
    return Fail(error, "has no 'states'");
  for (const Json& s : *states) {
    auto sname = s.is_object() ? String(s, "name") : std::nullopt;
    if (!sname || sname->empty()) return Fail(error, "has a state without a 'name'");
    if (auto bad = UnknownKey(s, {"name", "clip", "blend", "speed"}); !bad.empty())
      return Fail(error, "state '" + *sname + "' has an unknown key '" + bad + "'");
    // "AnyState" is reserved: in a transition's 'from' it means every state, so a state with that
    // name could not be addressed there.
    if (*sname == kAnyState || FindState(*sname) >= 0)
      return Fail(error, "cannot have another state named '" + *sname + "'");
    AnimatorState state;
    state.name = *sname;
    if (Has(s, "speed")) {
      auto speed = NumberWithin(s, "speed", kMaxSpeed);
      if (!speed)
        return Fail(error, "state '" + *sname + "' has a 'speed' that is not a number from -" +
                               LimitText(kMaxSpeed) + " to " + LimitText(kMaxSpeed));
      state.speed = *speed;
    }
    auto findClip = [&](const std::string& clipName) {
      auto it = clipIndex.find(clipName);
      return it == clipIndex.end() ? -1 : it->second;
    };
    // When a state has both, 'clip' is used and 'blend' is not read. A state with neither is
    // accepted and keeps clip -1 with no children, so users of a state must allow for that.
    if (Has(s, "clip")) {
      auto clip = String(s, "clip");
      state.clip = clip ? findClip(*clip) : -1;
      if (state.clip < 0)
        return Fail(error, "state '" + *sname + "' plays clip '" + clip.value_or("?") +
                               "' that does not exist");
    } else if (auto blend = s.find("blend"); blend != s.end()) {
      auto param = blend->is_object() ? String(*blend, "parameter") : std::nullopt;
      state.blendParameter = param ? FindParameter(*param) : -1;
      if (state.blendParameter < 0)
        return Fail(error, "state '" + *sname + "' blends over parameter '" + param.value_or("?") +
                               "' that does not exist");
      // The parameter index is known to be valid here, and so is *param, because a missing name
      // gave -1 above.
      if (parameters_[state.blendParameter].type != AnimatorParameterType::Float)
        return Fail(error,
                    "state '" + *sname + "' blends over '" + *param + "', which is not a float");
      auto children = blend->find("children");
      if (children == blend->end() || !children->is_array() || children->empty())
        return Fail(error, "state '" + *sname + "' has a blend without 'children'");
      for (const Json& c : *children) {
        auto clip = c.is_object() ? String(c, "clip") : std::nullopt;
        auto threshold = c.is_object() ? NumberWithin(c, "threshold", kMaxSetting) : std::nullopt;
        const int index = clip ? findClip(*clip) : -1;
        if (index < 0)
          return Fail(error, "state '" + *sname + "' blends clip '" + clip.value_or("?") +
                                 "' that does not exist");
        if (!threshold)
          return Fail(error, "state '" + *sname +
                                 "' has a blend child without a 'threshold' of at most " +
                                 LimitText(kMaxSetting) + " either way");
        state.children.push_back({index, *threshold});
      }
      // Sorting lets the neighbours of a blend value be found by position, whatever order the
      // asset lists them in. It is stable, so children with equal thresholds stay in asset order.
      std::stable_sort(
          state.children.begin(), state.children.end(),
          [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    }
    states_.push_back(std::move(state));
  }
  // One list per state, empty or not, because TransitionsFrom indexes this vector without a check.
  // It has to happen after the last state is added and before transitions are filed below.
  stateTransitions_.resize(states_.size());

  if (Has(json, "defaultState")) {
    auto def = String(json, "defaultState");
    defaultState_ = def ? FindState(*def) : -1;
    if (defaultState_ < 0)
      return Fail(error, "has a default state '" + def.value_or("?") + "' that does not exist");
  }

  if (auto transitions = json.find("transitions"); transitions != json.end()) {
    if (!transitions->is_array()) return Fail(error, "has 'transitions' that is not a list");
    for (const Json& t : *transitions) {
      if (!t.is_object()) return Fail(error, "has a transition that is not an object");
      auto from = String(t, "from");
      auto to = String(t, "to");
      // Built before the checks so that each message can name the transition, with "?" for an end
      // that is missing.
      const std::string label =
          "transition '" + from.value_or("?") + "' -> '" + to.value_or("?") + "'";
      if (auto bad = UnknownKey(t, {"from", "to", "duration", "hasExitTime", "exitTime",
                                    "canTransitionToSelf", "conditions"});
          !bad.empty())
        return Fail(error, label + " has an unknown key '" + bad + "'");
      AnimatorTransition tr;
      if (!from) return Fail(error, label + " has no 'from'");
      // -1 stands both for any state and for a name that was not found, so the next check compares
      // the name itself to tell them apart.
      tr.from = *from == kAnyState ? -1 : FindState(*from);
      if (*from != kAnyState && tr.from < 0)
        return Fail(error, label + " starts at state '" + *from + "' that does not exist");
      tr.to = to ? FindState(*to) : -1;
      if (tr.to < 0)
        return Fail(error,
                    label + " leads to state '" + to.value_or("?") + "' that does not exist");
      if (Has(t, "duration")) {
        auto d = NumberWithin(t, "duration", kMaxSeconds);
        // The limit applies either way from zero, so negative durations need their own test.
        if (!d || *d < 0.0f)
          return Fail(error, label + " needs a 'duration' from 0 to " + LimitText(kMaxSeconds));
        tr.duration = *d;
      }
      if (Has(t, "exitTime")) {
        auto e = NumberWithin(t, "exitTime", kMaxSeconds);
        if (!e || *e < 0.0f)
          return Fail(error, label + " needs an 'exitTime' from 0 to " + LimitText(kMaxSeconds));
        tr.exitTime = *e;
        tr.hasExitTime = true;
      }
      // Read after 'exitTime' so that an explicit flag wins: "exitTime": 0.9 with "hasExitTime":
      // false leaves the flag off. True without an 'exitTime' uses the default of 1, the end of
      // the first pass.
      if (Has(t, "hasExitTime")) {
        auto h = Bool(t, "hasExitTime");
        if (!h) return Fail(error, label + " has a 'hasExitTime' that is not true or false");
        tr.hasExitTime = *h;
      }
      // Missing or not a boolean both count as false here, without an error.
      tr.canTransitionToSelf = Bool(t, "canTransitionToSelf").value_or(false);
      if (auto conds = t.find("conditions"); conds != t.end()) {
        if (!conds->is_array()) return Fail(error, label + " has 'conditions' that is not a list");
        for (const Json& c : *conds) {
          auto pname = c.is_object() ? String(c, "parameter") : std::nullopt;
          AnimatorCondition cond;
          // A condition that is not an object also ends up as -1 and is rejected before its keys
          // are examined.
          cond.parameter = pname ? FindParameter(*pname) : -1;
          if (cond.parameter < 0)
            return Fail(error, label + " tests parameter '" + pname.value_or("?") +
                                   "' that does not exist");
          if (auto bad = UnknownKey(c, {"parameter", "mode", "value"}); !bad.empty())
            return Fail(error, label + " has a condition with an unknown key '" + bad + "'");
          const AnimatorParameterType type = parameters_[cond.parameter].type;
          std::optional<AnimatorConditionMode> mode;
          // Triggers and bools may leave the mode out. Floats and ints have no default, so their
          // mode stays empty and is refused below, as is a word ModeOf does not know.
          if (auto m = String(c, "mode")) {
            mode = ModeOf(*m);
          } else if (type == AnimatorParameterType::Trigger) {
            mode = AnimatorConditionMode::Set;
          } else if (type == AnimatorParameterType::Bool) {
            mode = AnimatorConditionMode::True;
          }
          if (!mode || !ModeFits(type, *mode))
            return Fail(error, label + " tests '" + *pname + "' with a mode its type lacks");
          cond.mode = *mode;
          // Only numeric tests need a 'value'. For a bool or trigger the key is allowed but not
          // read.
          if (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) {
            auto v = NumberWithin(c, "value", kMaxSetting);
            if (!v)
              return Fail(error, label + " tests '" + *pname + "' without a 'value' of at most " +
                                     LimitText(kMaxSetting) + " either way");
            cond.threshold = *v;
          }
          // Int parameters hold whole numbers, so a threshold of 2.5 is compared as 3, while the
          // threshold field keeps 2.5.
          cond.compareTo =
              type == AnimatorParameterType::Int ? std::round(cond.threshold) : cond.threshold;
          cond.trigger = type == AnimatorParameterType::Trigger;
          tr.conditions.push_back(cond);
        }
      }
      // Either one is enough. Switching the exit time off by hand while giving no conditions is
      // refused here as well.
      if (tr.conditions.empty() && !tr.hasExitTime)
        return Fail(error,
                    label + " has neither conditions nor an exit time and would fire every frame");
      const int index = static_cast<int>(transitions_.size());
      transitions_.push_back(std::move(tr));
      // Reads the stored transition because tr has been moved from. Each transition is filed in
      // exactly one list, and appending keeps those lists in asset order.
      if (transitions_.back().from < 0) {
        anyStateTransitions_.push_back(index);
      } else {
        stateTransitions_[transitions_.back().from].push_back(index);
      }
    }
  }

  // Curves get their binding index only now that every clip is loaded, so clips that animate the
  // same thing share one slot and a mismatch in value counts shows up at load.
  for (AnimationClip& clip : clips_) {
    for (AnimationCurve& curve : clip.curves) {
      curve.binding = BindingFor(curve);
      if (curve.binding < 0)
        return Fail(error, "animates '" + curve.path + ":" + curve.property +
                               "' with different numbers of values in different clips");
    }
  }
  return true;
}

// Read's reason is placed in the middle of the log line. On failure the local pointer frees the
// partly filled controller, so callers get a complete one or null.
std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& json,
                                                                 const std::string& name) {
  auto controller = std::make_unique<AnimatorController>();
  controller->name_ = name;
  std::string why;
  if (!controller->Read(json, &why)) {
    Log::Error("Animation controller '" + name + "' " + why + "; it will do nothing");
    return nullptr;
  }
  return controller;
}

// The cache key is the path exactly as given, so two spellings of one file load as two
// controllers. Failures stay cached: later calls log again and return null without reading the
// file, even if it has changed since.
const AnimatorController* AnimatorController::Load(const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) {
    if (!it->second)
      Log::Error("Animation controller '" + assetPath +
                 "' failed to load earlier; it does nothing");
    return it->second.get();
  }
  std::string why;
  std::unique_ptr<AnimatorController> controller;
  auto path = ResolveAssetPath(assetPath, &why);
  std::optional<Json> record;
  // Whichever step fails, resolving or reading, leaves its reason in why, and the missing record
  // covers both cases.
  if (path) record = ReadFile(*path, &why);
  if (!record) {
    Log::Error("Animation controller '" + assetPath + "' " + why + "; it will do nothing");
  } else {
    // May return null, but it has then logged the reason itself, so nothing more is logged here.
    controller = FromJson(*record, assetPath);
  }
  // Taken before the move, which empties controller. The object itself stays where it is, so this
  // pointer remains valid while the cache owns it.
  const AnimatorController* result = controller.get();
  cache.emplace(assetPath, std::move(controller));
  return result;
}

}  // namespace engine
