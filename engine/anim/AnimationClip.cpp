/*
 * Loads animation clips from JSON and samples them. FromJson checks the asset and has ReadCurve
 * build each curve, with its keys sorted by time and its rotations turned into unit quaternions;
 * sampling relies on both and checks neither again. For playback, ClipTime turns a normalized time
 * into seconds within the clip, and Evaluate turns such a time into one curve's value. SampleKey
 * reduces a clip time to a number that stays the same while no curve can change.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimJson.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using namespace animjson;

// A key value is a number or an array of one to four numbers, each of at most limit either way.
bool ReadValues(const Json& v, int& count, glm::vec4& out, float limit) {
  // Components the asset does not give stay zero, so a one-number value leaves y, z and w at 0.
  out = glm::vec4(0.0f);
  auto number = [limit](const Json& n, float& f) {
    if (!n.is_number()) return false;
    const double d = n.get<double>();
    // The test runs in double before narrowing, so a huge number is refused rather than converted,
    // and its negated form refuses NaN too.
    if (!(std::fabs(d) <= static_cast<double>(limit))) return false;
    f = static_cast<float>(d);
    return true;
  };
  if (v.is_number()) {
    count = 1;
    return number(v, out.x);
  }
  // Lets an "active" key be written as true or false; it is stored as 1 or 0 like a number.
  if (v.is_boolean()) {
    count = 1;
    out.x = v.get<bool>() ? 1.0f : 0.0f;
    return true;
  }
  if (!v.is_array() || v.empty() || v.size() > 4) return false;
  count = static_cast<int>(v.size());
  for (int i = 0; i < count; ++i)
    if (!number(v[static_cast<size_t>(i)], out[i])) return false;
  return true;
}

struct PropertyKind {
  CurveTarget target;
  int inputComponents;  // what the keys hold in the asset; 0 = any (component properties)
};

// Any name not listed here is taken as a component property, so a misspelt "postion" is no error
// at this point. Both rotation spellings share one target and differ only in how many numbers a
// key holds.
PropertyKind KindOf(const std::string& property) {
  if (property == "position") return {CurveTarget::Position, 3};
  if (property == "rotation") return {CurveTarget::Rotation, 3};  // Euler degrees
  if (property == "quaternion") return {CurveTarget::Rotation, 4};
  if (property == "scale") return {CurveTarget::Scale, 3};
  if (property == "active") return {CurveTarget::Active, 1};
  return {CurveTarget::Property, 0};
}

// Expects a curve without keys: the tangent flags are gathered from empty and must match
// curve.keys index by index. On failure the curve is left half filled, and the caller drops it.
bool ReadCurve(const Json& j, AnimationCurve& curve, std::string* error) {
  if (!j.is_object()) return Fail(error, "a curve is not an object");
  if (auto bad = UnknownKey(j, {"path", "property", "interpolation", "keys"}); !bad.empty())
    return Fail(error, "a curve has an unknown key '" + bad + "'");
  curve.path = String(j, "path").value_or("");
  auto property = String(j, "property");
  if (!property || property->empty()) return Fail(error, "a curve has no 'property'");
  const PropertyKind kind = KindOf(*property);
  curve.target = kind.target;
  if (kind.target == CurveTarget::Property) curve.property = *property;
  const std::string where = "curve '" + curve.path + ":" + *property + "'";

  const std::string interp = String(j, "interpolation").value_or("linear");
  if (interp == "linear") {
    curve.interpolation = CurveInterpolation::Linear;
  } else if (interp == "step") {
    curve.interpolation = CurveInterpolation::Step;
  } else if (interp == "cubic") {
    curve.interpolation = CurveInterpolation::Cubic;
  } else {
    return Fail(error, where + " has an unknown interpolation '" + interp + "'");
  }
  // The active flag never takes in-between values.
  if (kind.target == CurveTarget::Active) curve.interpolation = CurveInterpolation::Step;

  auto keys = j.find("keys");
  if (keys == j.end() || !keys->is_array() || keys->empty())
    return Fail(error, where + " has no keys");
  int expected = kind.inputComponents;
  std::vector<bool> hasTangents;
  for (const Json& k : *keys) {
    if (!k.is_object()) return Fail(error, where + " has a key that is not an object");
    if (auto bad = UnknownKey(k, {"t", "v", "in", "out"}); !bad.empty())
      return Fail(error, where + " has a key with an unknown field '" + bad + "'");
    Keyframe key;
    auto t = NumberWithin(k, "t", kMaxSeconds);
    if (!t || *t < 0.0f)
      return Fail(error, where + " has a key without a time 't' from 0 to " +
                             LimitText(kMaxSeconds) + " seconds");
    key.time = *t;
    auto v = k.find("v");
    int count = 0;
    if (v == k.end() || !ReadValues(*v, count, key.value, kMaxKeyValue))
      return Fail(error, where + " has a key without a value 'v' of 1 to 4 numbers of at most " +
                             LimitText(kMaxKeyValue) + " either way");
    // For a component property the first key fixes the count: after a key of 2 numbers, one of 3
    // is refused with "needs 2 values per key, got 3".
    if (expected == 0) expected = count;
    if (count != expected)
      return Fail(error, where + " needs " + std::to_string(expected) + " values per key, got " +
                             std::to_string(count));
    bool tangents = false;
    for (const char* side : {"in", "out"}) {
      auto tan = k.find(side);
      if (tan == k.end()) continue;
      int n = 0;
      glm::vec4 value;
      if (!ReadValues(*tan, n, value, kMaxSlope) || n != count)
        return Fail(error, where + " has a key whose '" + side +
                               "' tangent does not match 'v' or is steeper than " +
                               LimitText(kMaxSlope));
      (side[0] == 'i' ? key.inTangent : key.outTangent) = value;
      // One side is enough to mark the key, so the smoothing pass below leaves both of its
      // tangents alone.
      tangents = true;
    }
    hasTangents.push_back(tangents);
    if (kind.target == CurveTarget::Rotation) {
      // Asset quaternions are listed x, y, z, w, while glm's constructor takes w first. Euler keys
      // are converted here, so sampling sees only quaternions. Tangents are not converted, which
      // does no harm because Evaluate never uses them for rotations.
      const glm::quat q = kind.inputComponents == 3
                              ? QuatFromEuler(glm::vec3(key.value))
                              : glm::quat(key.value.w, key.value.x, key.value.y, key.value.z);
      if (glm::length(glm::vec4(q.x, q.y, q.z, q.w)) < 1e-6f)
        return Fail(error, where + " has a zero quaternion");
      key.value = QuatToVec4(glm::normalize(q));
    }
    curve.keys.push_back(key);
  }
  // Rotation keys hold four numbers by now, even when the asset gave three Euler angles.
  curve.components = kind.target == CurveTarget::Rotation ? 4 : expected;

  // Keys in time order; the tangent flags travel with them.
  std::vector<size_t> order(curve.keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Being stable, the sort keeps keys of equal time in asset order, which lets two keys make a
  // jump. With keys 0, 1 (value 2), 1 (value 5) and 2, a linear curve runs toward 2 before time 1
  // and reads 5 at time 1.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return curve.keys[a].time < curve.keys[b].time; });
  std::vector<Keyframe> sorted;
  std::vector<bool> sortedTangents;
  for (size_t i : order) {
    sorted.push_back(curve.keys[i]);
    sortedTangents.push_back(hasTangents[i]);
  }
  curve.keys = std::move(sorted);

  // Cubic keys without tangents get smooth ones: the slope through their neighbours, flat at
  // the ends.
  if (curve.interpolation == CurveInterpolation::Cubic) {
    const size_t n = curve.keys.size();
    for (size_t i = 0; i < n; ++i) {
      if (sortedTangents[i]) continue;
      glm::vec4 slope(0.0f);
      if (i > 0 && i + 1 < n) {
        // For keys 0, 4 and 2 at seconds 0, 1 and 2 the middle slope is (2 - 0) / (2 - 0) = 1 per
        // second. Neighbours at practically the same time leave it flat instead of dividing by
        // almost nothing.
        const float span = curve.keys[i + 1].time - curve.keys[i - 1].time;
        if (span > 1e-6f) slope = (curve.keys[i + 1].value - curve.keys[i - 1].value) / span;
      }
      curve.keys[i].inTangent = curve.keys[i].outTangent = slope;
    }
  }
  return true;
}

}  // namespace

glm::vec4 QuatToVec4(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
glm::quat Vec4ToQuat(const glm::vec4& v) {
  return glm::quat(v.w, v.x, v.y, v.z);
}

// Needs keys in time order. Outside their range the nearest end value holds; nothing is
// extrapolated.
glm::vec4 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return glm::vec4(0.0f);
  // Written so that NaN lands on the first key: no comparison with it holds.
  if (keys.size() == 1 || !(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time, so on an exact hit the segment starts at that
  // key. There is always a key before it, since time is past the first one here.
  auto upper = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  if (upper == keys.end()) return keys.back().value;
  const Keyframe& b = *upper;
  const Keyframe& a = *(upper - 1);
  const float span = b.time - a.time;
  if (span <= 1e-9f || interpolation == CurveInterpolation::Step) return a.value;
  const float u = (time - a.time) / span;
  // This comes before the linear and cubic cases, so a rotation marked cubic is slerped as well.
  if (target == CurveTarget::Rotation)
    return QuatToVec4(glm::normalize(glm::slerp(Vec4ToQuat(a.value), Vec4ToQuat(b.value), u)));
  if (interpolation == CurveInterpolation::Linear) return glm::mix(a.value, b.value, u);
  // Cubic Hermite segment.
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1;
  const float h10 = u3 - 2 * u2 + u;
  const float h01 = -2 * u3 + 3 * u2;
  const float h11 = u3 - u2;
  // Tangents are per second while u runs from 0 to 1, hence the factor span. Halfway from 0 to 2
  // over 2 seconds, with an out tangent of 1 and an in tangent of 0: 0.5 * 2 + 0.125 * 2 * 1 =
  // 1.25.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// In a looping clip of 2 seconds, 2.25 gives 0.5 and -0.25 gives 1.5, while exactly 1 wraps to 0.
// Without loop the time is clamped, so 1 and beyond stay at the end.
float AnimationClip::ClipTime(float normalizedTime) const {
  if (!(length > 0.0f)) return 0.0f;
  if (std::isnan(normalizedTime)) return 0.0f;
  if (loop) {
    // Infinity minus its own floor would be NaN; the clamp below copes with infinity by itself.
    if (std::isinf(normalizedTime)) return 0.0f;
    return (normalizedTime - std::floor(normalizedTime)) * length;
  }
  return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

// Clip times with equal results give equal values on every curve; events play no part. With keys
// from 0.5 to 2 on one curve and 1 to 3 on another, 0.2 gives 0.5, 2.5 stays 2.5 and 4 gives
// infinity.
float AnimationClip::SampleKey(float clipTime) const {
  float from = std::numeric_limits<float>::infinity();
  float to = -from;
  for (const AnimationCurve& c : curves) {
    if (c.keys.size() < 2) continue;  // one key or none: the same at every time
    from = std::min(from, c.keys.front().time);
    to = std::max(to, c.keys.back().time);
  }
  // Still at their starting infinities: no curve has two keys, so one constant serves for all
  // times.
  if (from > to) return 0.0f;
  // As the curves compare: up to and at a first key it holds; only past a last key the last one.
  if (!(clipTime > from)) return from;
  if (clipTime > to) return std::numeric_limits<float>::infinity();
  return clipTime;
}

// Gives a complete clip or nothing, stopping at the first fault. All keys are optional, so an
// empty object makes a clip of length 0.
std::optional<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& name,
                                                     std::string* error) {
  AnimationClip clip;
  clip.name = name;
  if (!json.is_object()) {
    Fail(error, "clip '" + name + "' is not an object");
    return std::nullopt;
  }
  if (auto bad = UnknownKey(json, {"length", "loop", "curves", "events"}); !bad.empty()) {
    Fail(error, "clip '" + name + "' has an unknown key '" + bad + "'");
    return std::nullopt;
  }
  clip.loop = Bool(json, "loop").value_or(false);

  float lastTime = 0.0f;
  if (auto curves = json.find("curves"); curves != json.end()) {
    if (!curves->is_array()) {
      Fail(error, "clip '" + name + "': 'curves' is not a list");
      return std::nullopt;
    }
    for (const Json& c : *curves) {
      AnimationCurve curve;
      std::string why;
      if (!ReadCurve(c, curve, &why)) {
        Fail(error, "clip '" + name + "': " + why);
        return std::nullopt;
      }
      // A curve that was read has at least one key and is sorted, so its back key exists and is
      // the latest.
      lastTime = std::max(lastTime, curve.keys.back().time);
      clip.curves.push_back(std::move(curve));
    }
  }

  if (auto events = json.find("events"); events != json.end()) {
    if (!events->is_array()) {
      Fail(error, "clip '" + name + "': 'events' is not a list");
      return std::nullopt;
    }
    for (const Json& e : *events) {
      auto time = e.is_object() ? NumberWithin(e, "time", kMaxSeconds) : std::nullopt;
      auto eventName = e.is_object() ? String(e, "name") : std::nullopt;
      if (!time || *time < 0.0f || !eventName || eventName->empty()) {
        Fail(error, "clip '" + name + "': an event needs a 'time' from 0 to " +
                        LimitText(kMaxSeconds) + " seconds and a 'name'");
        return std::nullopt;
      }
      clip.events.push_back({*time, *eventName});
      lastTime = std::max(lastTime, *time);
    }
    // Events at the same time keep their order from the asset.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }

  // Tests for presence first, so a length of the wrong type is an error rather than treated as
  // missing. An event exactly at the end is accepted. Curve keys may lie beyond the end: with
  // length 1 and keys at 0 and 2, ClipTime reaches only the first half.
  if (Has(json, "length")) {
    auto length = NumberWithin(json, "length", kMaxSeconds);
    if (!length || *length < 0.0f) {
      Fail(error, "clip '" + name + "': 'length' must be a number from 0 to " +
                      LimitText(kMaxSeconds) + " seconds");
      return std::nullopt;
    }
    clip.length = *length;
    for (const ClipEvent& e : clip.events) {
      if (e.time > clip.length) {
        Fail(error, "clip '" + name + "': event '" + e.name + "' lies after the clip's end");
        return std::nullopt;
      }
    }
  } else {
    // The latest key or event sets the length: a last key at 1.5 and an event at 2 give 2 seconds.
    clip.length = lastTime;
  }
  return clip;
}

}  // namespace engine
