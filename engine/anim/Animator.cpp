#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/anim/AnimJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Clips shorter than this count as this long, so that a pose clip does not make time race.
constexpr float kMinLength = 1e-3f;
// A frame that spans more passes than this (a hitch on a tiny clip) fires each event this often.
constexpr int kMaxPasses = 64;
// A state's clock moves at most this many passes in one step, so that it stays finite whatever
// speed it is given.
constexpr float kMaxPassesPerStep = 1e6f;
// A looping state's clock is moved back by whole passes, to kRebaseTo and its fraction, once it
// is kRebaseAt passes on: the fraction, which the pose and the events read, keeps its precision,
// and the clock never runs away. kRebaseTo lies beyond the longest exit time an asset may give,
// so an exit time once reached stays reached.
constexpr float kRebaseAt = 8192.0f;
constexpr float kRebaseTo = 4096.0f;
static_assert(kRebaseTo > animjson::kMaxSeconds);
// The longest animation step, in seconds: the clock and the fade stay finite whatever speed.
constexpr float kMaxStep = 1e6f;

// Frame times add up in floating point; a half-second fade must end after 30 frames of 1/60 s.
constexpr float kTimeSlack = 1e-5f;

const std::string kNoName;

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "integer";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

bool Loops(const AnimatorController& c, const AnimatorState& s) {
  if (!s.isBlend()) return c.clips()[s.clip].loop;
  for (const BlendChild& child : s.children)
    if (c.clips()[child.clip].loop) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- controller and binding

void Animator::SetController(const AnimatorController* controller) {
  controller_ = controller;
  broken_ = false;
  bound_ = false;
  targets_.clear();
  Reset();
}

bool Animator::SetController(const std::string& assetPath) {
  const AnimatorController* c = AnimatorController::Load(assetPath);
  SetController(c);
  return c != nullptr;
}

bool Animator::usable() const {
  return controller_ != nullptr && !broken_;
}

void Animator::Reset() {
  values_.clear();
  current_ = {};
  next_ = {};
  inTransition_ = false;
  fadeFromSnapshot_ = false;
  transitionElapsed_ = transitionDuration_ = 0.0f;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters())
    values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
  current_.state = controller_->defaultState();
}

void Animator::Rebind() {
  bound_ = false;
  broken_ = false;
  targets_.clear();
}

bool Animator::Bind() {
  if (bound_) return !broken_;
  bound_ = true;
  const auto& bindings = controller_->bindings();
  targets_.assign(bindings.size(), {});
  for (size_t i = 0; i < bindings.size(); ++i) {
    const AnimationBinding& b = bindings[i];
    Transform* t = b.path.empty() ? transform() : transform()->Find(b.path);
    if (!t) {
      Log::Error("Animation controller '" + controller_->name() + "' animates path '" + b.path +
                 "' that does not exist under '" + gameObject()->name() + "'; it will do nothing");
      broken_ = true;
      return false;
    }
    BoundTarget& target = targets_[i];
    target.object = t->gameObject();
    target.kind = b.target;
    switch (b.target) {
      case CurveTarget::Position:
        target.rest = glm::vec4(t->localPosition(), 0.0f);
        break;
      case CurveTarget::Rotation:
        target.rest = QuatToVec4(t->localRotation());
        break;
      case CurveTarget::Scale:
        target.rest = glm::vec4(t->localScale(), 0.0f);
        break;
      case CurveTarget::Active:
        target.rest = glm::vec4(t->gameObject()->activeSelf() ? 1.0f : 0.0f);
        break;
      case CurveTarget::Property:
        break;
    }
  }
  accum_.assign(bindings.size(), {});
  lastPose_.assign(bindings.size(), glm::vec4(0.0f));
  lastPoseValid_.assign(bindings.size(), false);
  poseKeyValid_ = false;
  return true;
}

// ---------------------------------------------------------------- parameters

bool Animator::WarnOnce(const std::string& key) const {
  if (controller_) return controller_->FirstWarning(key);
  if (std::find(warnedNoController_.begin(), warnedNoController_.end(), key) !=
      warnedNoController_.end())
    return false;
  warnedNoController_.push_back(key);
  return true;
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  const std::string key(name);
  if (!controller_) {
    if (WarnOnce("param:" + key))
      Log::Warning("Animator on '" + gameObject()->name() + "' has no controller; parameter '" +
                   key + "' is ignored");
    return -1;
  }
  const int index = controller_->FindParameter(name);
  if (index < 0) {
    if (WarnOnce("param:" + key))
      Log::Warning("Animation controller '" + controller_->name() + "' has no parameter '" + key +
                   "'");
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters()[index].type;
  if (actual != type) {
    if (WarnOnce("type:" + key + ":" + TypeName(type)))
      Log::Warning("Animation controller '" + controller_->name() + "': parameter '" + key +
                   "' is of type " + TypeName(actual) + ", not " + TypeName(type));
    return -1;
  }
  return static_cast<size_t>(index) < values_.size() ? index : -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = Parameter(name, AnimatorParameterType::Float);
  if (i >= 0) values_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  const int i = Parameter(name, AnimatorParameterType::Int);
  if (i >= 0) values_[i] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  const int i = Parameter(name, AnimatorParameterType::Bool);
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[i] != 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!controller_) return;
  const int state = controller_->FindState(stateName);
  if (state < 0) {
    if (WarnOnce("state:" + std::string(stateName)))
      Log::Warning("Animation controller '" + controller_->name() + "' has no state '" +
                   std::string(stateName) + "' to play");
    return;
  }
  StartTransition(state, 0.0f, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float seconds) {
  if (!controller_) return;
  const int state = controller_->FindState(stateName);
  if (state < 0) {
    if (WarnOnce("state:" + std::string(stateName)))
      Log::Warning("Animation controller '" + controller_->name() + "' has no state '" +
                   std::string(stateName) + "' to cross-fade to");
    return;
  }
  StartTransition(state, seconds, 0.0f);
}

void Animator::StartTransition(int state, float duration, float normalizedOffset) {
  const Playback fresh{state, normalizedOffset, normalizedOffset, true};
  if (duration <= 0.0f) {
    current_ = fresh;
    next_ = {};
    inTransition_ = false;
    fadeFromSnapshot_ = false;
    return;
  }
  if (inTransition_) {
    // Fading out of two states at once would jump; fade out of the pose as it stands instead.
    snapshot_ = lastPose_;
    snapshotValid_ = lastPoseValid_;
    fadeFromSnapshot_ = true;
    current_ = next_;
  }
  next_ = fresh;
  inTransition_ = true;
  transitionElapsed_ = 0.0f;
  transitionDuration_ = duration;
}

const std::string& Animator::GetCurrentStateName() const {
  if (!controller_ || current_.state < 0) return kNoName;
  return controller_->states()[current_.state].name;
}

const std::string& Animator::GetNextStateName() const {
  if (!controller_ || !inTransition_ || next_.state < 0) return kNoName;
  return controller_->states()[next_.state].name;
}

float Animator::transitionWeight() const {
  if (!inTransition_ || transitionDuration_ <= 0.0f) return 0.0f;
  return std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f);
}

Animator::ClipWeights Animator::BlendWeights(int state) const {
  ClipWeights out;
  const AnimatorState& s = controller_->states()[state];
  if (!s.isBlend()) {
    out.Add(s.clip, 1.0f);
    return out;
  }
  const auto& c = s.children;
  const float v = values_[s.blendParameter];
  // NaN takes the first child: no comparison with it holds.
  if (c.size() == 1 || !(v > c.front().threshold)) {
    out.Add(c.front().clip, 1.0f);
    return out;
  }
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if (v >= c[i + 1].threshold) continue;
    const float span = c[i + 1].threshold - c[i].threshold;
    const float u = span > 1e-6f ? (v - c[i].threshold) / span : 1.0f;
    out.Add(c[i].clip, 1.0f - u);
    out.Add(c[i + 1].clip, u);
    return out;
  }
  out.Add(c.back().clip, 1.0f);
  return out;
}

float Animator::StateLength(int state) const {
  float length = 0.0f;
  for (auto [clip, w] : BlendWeights(state)) length += w * controller_->clips()[clip].length;
  return std::max(length, kMinLength);
}

float Animator::currentStateLength() const {
  if (!controller_ || current_.state < 0) return 0.0f;
  const float stateSpeed = controller_->states()[current_.state].speed;
  return stateSpeed > 0.0f ? StateLength(current_.state) / stateSpeed : 0.0f;
}

// ---------------------------------------------------------------- time, transitions, events

void Animator::AdvancePlayback(Playback& p, float step) const {
  const AnimatorState& state = controller_->states()[p.state];
  if (Loops(*controller_, state) && p.normalizedTime >= kRebaseAt) {
    // Before the step, so that both of its ends count passes alike for events and exit times.
    p.normalizedTime -= std::floor(p.normalizedTime) - kRebaseTo;
  }
  p.previousTime = p.normalizedTime;
  const float stateSpeed = std::max(state.speed, 0.0f);
  const float passes = step * stateSpeed / StateLength(p.state);
  // Also false for NaN.
  if (passes > 0.0f) p.normalizedTime += std::min(passes, kMaxPassesPerStep);
}

void Animator::StepPlayback(Playback& p, float step, std::vector<std::string>& events) {
  AdvancePlayback(p, step);
  CollectEvents(p, events);
  p.fresh = false;
}

void Animator::CollectEvents(const Playback& p, std::vector<std::string>& out) const {
  const ClipWeights weights = BlendWeights(p.state);
  const float from = p.previousTime;
  const float to = p.normalizedTime;
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  // The window is (from, to]; the very first one of a playback also holds its start.
  auto inWindow = [&](float t) { return (p.fresh ? t >= from : t > from) && t <= to; };
  for (auto [clipIndex, w] : weights) {
    if (w <= 0.0f) continue;
    const AnimationClip& clip = controller_->clips()[clipIndex];
    for (const ClipEvent& e : clip.events) {
      if (clip.length <= 0.0f) {
        if (p.fresh) out.push_back(e.name);
        continue;
      }
      const float f = e.time / clip.length;
      if (!clip.loop) {
        if (inWindow(f)) out.push_back(e.name);
        continue;
      }
      // Passes counted from the first one in the window, in floating point: the clock may be
      // beyond what an int holds, and the count of passes is bounded either way.
      const double first = std::max(0.0, std::floor(static_cast<double>(from)) - 1.0);
      const double span = std::floor(static_cast<double>(to)) - first;
      const int passes = span < 0.0 ? -1 : static_cast<int>(std::min(span, double{kMaxPasses}));
      for (int k = 0; k <= passes; ++k)
        if (inWindow(static_cast<float>(first + k) + f)) out.push_back(e.name);
    }
  }
}

bool Animator::ExitTimeReached(const Playback& p, float exitTime) const {
  const AnimatorState& s = controller_->states()[p.state];
  if (exitTime >= 1.0f || !Loops(*controller_, s)) return p.normalizedTime + kTimeSlack >= exitTime;
  // A looping state inside a pass: at that point of any pass.
  const float pass = std::floor(p.normalizedTime);
  return p.normalizedTime - pass >= exitTime || pass > std::floor(p.previousTime);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values_[c.parameter];
    const float threshold = c.compareTo;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Greater:
        ok = v > threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != threshold;
        break;
      case AnimatorConditionMode::True:
      case AnimatorConditionMode::Set:
        ok = v != 0.0f;
        break;
      case AnimatorConditionMode::False:
        ok = v == 0.0f;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::EvaluateTransitions() {
  // A running transition plays out; CrossFade from code is the only interruption.
  if (inTransition_) return;
  auto fire = [&](int index) {
    const AnimatorTransition& t = controller_->transitions()[index];
    if (t.from < 0 && t.to == current_.state && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitTimeReached(current_, t.exitTime)) return false;
    if (!ConditionsHold(t)) return false;
    for (const AnimatorCondition& c : t.conditions)
      if (c.trigger) values_[c.parameter] = 0.0f;
    StartTransition(t.to, t.duration, 0.0f);
    return true;
  };
  for (int index : controller_->anyStateTransitions())
    if (fire(index)) return;
  for (int index : controller_->TransitionsFrom(current_.state))
    if (fire(index)) return;
}

// ---------------------------------------------------------------- the frame

void Animator::Advance(float dt) {
  if (!controller_ || broken_ || !isActiveAndEnabled()) return;
  if (!Bind()) return;
  if (current_.state < 0) Reset();
  // NaN and below zero hold the pose; an absurd speed plays fast, never to infinity.
  const float step = dt > 0.0f && speed > 0.0f ? std::min(dt * speed, kMaxStep) : 0.0f;

  std::vector<std::string> events;
  if (!(inTransition_ && fadeFromSnapshot_)) StepPlayback(current_, step, events);
  if (inTransition_) {
    StepPlayback(next_, step, events);
    transitionElapsed_ += step;
    if (transitionElapsed_ + kTimeSlack >= transitionDuration_) {
      current_ = next_;
      next_ = {};
      inTransition_ = false;
      fadeFromSnapshot_ = false;
    }
  }
  EvaluateTransitions();
  WritePose();
  FireEvents(events);
}

void Animator::AddSample(int binding, const glm::vec4& value, float weight) {
  Accum& a = accum_[binding];
  glm::vec4 v = value;
  const CurveTarget target = controller_->bindings()[binding].target;
  // q and -q are the same rotation; summing them would cancel out.
  if (target == CurveTarget::Rotation && glm::dot(a.sum, v) < 0.0f) v = -v;
  a.sum += v * weight;
  a.weight += weight;
  if (target == CurveTarget::Active && weight > a.activeWeight) {
    a.activeWeight = weight;
    a.activeValue = v.x;
  }
}

void Animator::AccumulateState(const Playback& p, float weight) {
  for (auto [clipIndex, w] : BlendWeights(p.state)) {
    const AnimationClip& clip = controller_->clips()[clipIndex];
    const float time = clip.ClipTime(p.normalizedTime);
    for (const AnimationCurve& curve : clip.curves)
      AddSample(curve.binding, curve.Evaluate(time), weight * w);
  }
}

namespace {
bool IsPlacement(CurveTarget target) {
  return target == CurveTarget::Position || target == CurveTarget::Rotation ||
         target == CurveTarget::Scale;
}
// A float's bits (the web build's standard library has no std::bit_cast yet).
std::uint32_t BitsOf(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

Animator::PoseKey Animator::KeyOf(const Playback& p) const {
  PoseKey key;
  key.state = p.state;
  for (auto [clipIndex, w] : BlendWeights(p.state)) {
    const AnimationClip& clip = controller_->clips()[clipIndex];
    std::uint32_t* bits = key.bits + 3 * key.count++;
    bits[0] = static_cast<std::uint32_t>(clipIndex);
    bits[1] = BitsOf(w);
    bits[2] = BitsOf(clip.SampleKey(clip.ClipTime(p.normalizedTime)));
  }
  return key;
}

void Animator::WritePose() {
  // A pose held still (a clip past its last key, a state of single keys) sums to what was
  // written last time: the curves are not sampled again, the values are written as before.
  bool held = false;
  if (!inTransition_) {
    const PoseKey key = KeyOf(current_);
    held = poseKeyValid_ && key == poseKey_;
    poseKey_ = key;
  }
  poseKeyValid_ = !inTransition_;
  if (!held) SumPose();

  const auto& bindings = controller_->bindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    BoundTarget& target = targets_[i];
    if (held) {
      if (!target.written) continue;
      GameObject* object = target.object.get();
      if (!object) continue;
      // Nobody set the placement since it was written, or the flag is as written: nothing to do.
      const CurveTarget kind = target.kind;
      if (IsPlacement(kind) && object->transform()->localChanges() == target.writtenAt) continue;
      if (kind == CurveTarget::Active && object->activeSelf() == (lastPose_[i].x > 0.5f)) continue;
      Write(i, lastPose_[i]);
      continue;
    }
    target.written = false;
    glm::vec4 value;
    if (!target.object || !PoseValue(i, value)) continue;
    lastPose_[i] = value;
    lastPoseValid_[i] = true;
    target.written = true;
    Write(i, value);
  }
}

void Animator::SumPose() {
  for (Accum& a : accum_) a = {};
  if (inTransition_) {
    const float w = transitionWeight();
    if (fadeFromSnapshot_) {
      for (size_t i = 0; i < snapshot_.size() && i < accum_.size(); ++i)
        if (snapshotValid_[i]) AddSample(static_cast<int>(i), snapshot_[i], 1.0f - w);
    } else {
      AccumulateState(current_, 1.0f - w);
    }
    AccumulateState(next_, w);
  } else {
    AccumulateState(current_, 1.0f);
  }
}

bool Animator::PoseValue(size_t i, glm::vec4& value) const {
  const AnimationBinding& b = controller_->bindings()[i];
  const BoundTarget& target = targets_[i];
  const Accum& a = accum_[i];
  const float rest = std::max(0.0f, 1.0f - a.weight);
  if (b.target == CurveTarget::Active) {
    float on = a.activeValue;
    if (a.activeWeight < 0.0f || rest > a.activeWeight) on = target.rest.x;
    value = glm::vec4(on > 0.5f ? 1.0f : 0.0f);
  } else if (b.target == CurveTarget::Rotation) {
    glm::vec4 sum = a.sum;
    if (rest > 0.0f) sum += (glm::dot(sum, target.rest) < 0.0f ? -target.rest : target.rest) * rest;
    const float len = glm::length(sum);
    value = len > 1e-6f ? sum / len : target.rest;
  } else if (b.target == CurveTarget::Property) {
    if (a.weight <= 1e-6f) return false;  // no rest to return to: keep the last value
    value = a.sum / a.weight;
  } else {
    value = a.weight > 1.0f ? a.sum / a.weight : a.sum + target.rest * rest;
  }
  return true;
}

void Animator::Write(size_t i, const glm::vec4& value) {
  const AnimationBinding& b = controller_->bindings()[i];
  BoundTarget& target = targets_[i];
  GameObject* object = target.object.get();
  Transform* t = object->transform();
  // A pose held still (a clip at its end, a state with one key) writes nothing: the move of a
  // transform reaches everything below it.
  switch (b.target) {
    case CurveTarget::Position:
      if (t->localPosition() != glm::vec3(value)) t->SetLocalPosition(glm::vec3(value));
      break;
    case CurveTarget::Rotation: {
      const glm::quat q = Vec4ToQuat(value);
      if (t->localRotation() != glm::normalize(q)) t->SetLocalRotation(q);
      break;
    }
    case CurveTarget::Scale:
      if (t->localScale() != glm::vec3(value)) t->SetLocalScale(glm::vec3(value));
      break;

    case CurveTarget::Active:
      if (object->activeSelf() != (value.x > 0.5f)) object->SetActive(value.x > 0.5f);
      break;
    case CurveTarget::Property: {
      const std::span<const float> values(&value[0], static_cast<size_t>(b.components));
      if (Component* c = target.component.get()) {
        c->ApplyAnimatedProperty(b.property, values);
        break;
      }
      if (target.componentSearched && target.warned) break;
      target.componentSearched = true;
      for (const auto& c : object->components()) {
        if (c->pendingDestroy() || !c->ApplyAnimatedProperty(b.property, values)) continue;
        target.component = c.get();
        break;
      }
      if (!target.component && !target.warned) {
        target.warned = true;
        Log::Warning("Animation controller '" + controller_->name() + "': nothing on '" +
                     object->name() + "' takes the property '" + b.property + "'");
      }
      break;
    }
  }
  if (IsPlacement(b.target)) target.writtenAt = t->localChanges();
}

// ---------------------------------------------------------------- clip events

int Animator::AddEventHandler(std::string eventName, std::function<void()> handler,
                              const Object* owner) {
  if (!handler) return 0;
  const int id = nextHandlerId_++;
  handlers_.push_back({id, std::move(eventName), std::move(handler),
                       owner ? owner->life() : std::shared_ptr<ObjectLife>{}});
  return id;
}

void Animator::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Animator::RemoveEventHandlers(const Object* owner) {
  if (!owner) return;
  const auto life = owner->life();
  std::erase_if(handlers_, [&](const Handler& h) { return h.owner == life; });
}

void Animator::FireEvents(const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::erase_if(handlers_, [](const Handler& h) { return h.owner && !h.owner->alive; });
  for (const std::string& name : names) {
    // A copy: a handler may add or remove handlers.
    std::vector<std::function<void()>> calls;
    for (const Handler& h : handlers_)
      if (h.name == name) calls.push_back(h.fn);
    if (calls.empty()) {
      if (std::find(warnedEvents_.begin(), warnedEvents_.end(), name) == warnedEvents_.end()) {
        warnedEvents_.push_back(name);
        Log::Warning("Animation event '" + name + "' on '" + gameObject()->name() +
                     "' has no handler");
      }
      continue;
    }
    for (auto& fn : calls) fn();
  }
}

// ---------------------------------------------------------------- lifecycle and system

void Animator::Awake() {
  World::Current().System<AnimatorSystem>().Register(this);
}

void Animator::OnDestroy() {
  if (World* w = World::CurrentOrNull())
    if (AnimatorSystem* s = w->GetSystem<AnimatorSystem>()) s->Unregister(this);
}

void AnimatorSystem::Register(Animator* animator) {
  for (const Entry& e : animators_)
    if (e.animator == animator && e.life->alive) return;
  animators_.push_back({animator->life(), animator});
}

void AnimatorSystem::Unregister(Animator* animator) {
  // Nulled, not erased: this may run inside Animate.
  for (Entry& e : animators_)
    if (e.animator == animator) e.animator = nullptr;
}

void AnimatorSystem::Animate(float dt) {
  const float unscaled = Time::unscaledDeltaTime();
  // Indexes: an event handler may make or destroy animators.
  for (size_t i = 0; i < animators_.size(); ++i) {
    // The pointer, not the entry: nothing reads the entry after the call, which may grow the list.
    Animator* animator = animators_[i].animator;
    if (!animator || !animators_[i].life->alive) continue;
    animator->Advance(animator->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
  }
  std::erase_if(animators_, [](const Entry& e) { return !e.animator || !e.life->alive; });
}

}  // namespace engine
