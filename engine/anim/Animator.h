#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

enum class AnimatorUpdateMode {
  Normal,        // scaled time: slow motion slows the animation too
  UnscaledTime,  // real time, for animations that must run while the game is slowed or paused
};

// Plays a controller on this object's tree. One layer: a current state, and during a cross-fade
// the state it fades into. Advanced by the AnimatorSystem in the frame's animation step.
//
// Clip events fire once per pass of their clip when its time is crossed (a loop wrap too), from
// every clip that weighs in the pose of that frame: the fading-out state keeps firing until the
// fade ends, and a blend child at zero weight stays silent. Handlers run after the pose has been
// written.
//
// Every frame it writes every value any clip of the controller animates: what the playing states
// give, and where their weights do not add up to one, the value the target had when the animator
// first bound to it (so a state that leaves something alone returns it to rest). Component
// properties have no readable rest: they keep their last animated value instead.
// A disabled animator (or one on an inactive object) writes nothing and keeps its state.
//
// Each step: time advances, then transitions are tested (any-state ones first, then those of the
// current state, in asset order; the first that holds fires and consumes the triggers it tests),
// then the pose is written and the events fire. A running transition is not interrupted by
// another; triggers set meanwhile wait for its end. CrossFade and Play from code always act.
// Exit times below 1 on a looping state hold from that point of every pass; otherwise from that
// normalised time on.
class Animator : public Component {
 public:
  float speed = 1.0f;  // multiplies time; 0 holds the pose, below 0 or NaN counts as 0
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // The controller must outlive the animator (Load keeps its controllers for the process).
  void SetController(const AnimatorController* controller);
  // Loads the asset (see AnimatorController::Load); false when it cannot be used.
  bool SetController(const std::string& assetPath);
  const AnimatorController* controller() const { return controller_; }
  // False without a controller, or when the controller names a path missing under this object.
  bool usable() const;

  // --- parameters; a name the controller lacks (or of another type) is warned about once and
  // ignored; getters then return the type's zero.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Stays set until a transition that tests it fires.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- states
  // Jumps to the state now (at a normalised time), ending any cross-fade.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  // Fades from the current pose into the state over seconds of the animator's time (speed
  // applies); 0 or less is Play.
  void CrossFade(std::string_view stateName, float seconds);
  // "" while there is no usable controller.
  const std::string& GetCurrentStateName() const;
  const std::string& GetNextStateName() const;  // "" when not in a transition
  bool IsInState(std::string_view stateName) const { return GetCurrentStateName() == stateName; }
  bool IsInTransition() const { return inTransition_; }
  // The weight of the state being faded into, 0..1; 0 when not in a transition.
  float transitionWeight() const;
  // Time in the current state in clip lengths, counting passes (1.5 = half way through the
  // second pass). A looping state's count is moved back by whole passes after some thousands,
  // staying above any exit time.
  float normalizedTime() const { return current_.normalizedTime; }
  // Seconds of one pass of the current state at its own speed (blends: the weighted length).
  float currentStateLength() const;

  // --- clip events. A handler with an owner is dropped once that object is destroyed.
  int AddEventHandler(std::string eventName, std::function<void()> handler,
                      const Object* owner = nullptr);
  void RemoveEventHandler(int id);
  void RemoveEventHandlers(const Object* owner);

  // Resolves the controller's paths again (after the object tree changed).
  void Rebind();

  // One animation step of dt seconds (before speed). Called by AnimatorSystem; does nothing
  // while the animator is disabled or its object inactive.
  void Advance(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Playback {
    int state = -1;
    float normalizedTime = 0.0f;
    float previousTime = 0.0f;
    bool fresh = true;  // the first advance includes time 0 (events at 0 fire)
  };
  struct BoundTarget {
    Ref<GameObject> object;
    Ref<Component> component;  // the component that took the property, found on first write
    bool componentSearched = false;
    bool warned = false;  // no component took the property
    // The last pass outside a cross-fade wrote this binding; and for a placement, the
    // transform's count of local changes just after: equal, it still holds what was written.
    bool written = false;
    CurveTarget kind = CurveTarget::Position;  // the binding's, kept beside it for that loop
    std::uint64_t writtenAt = 0;
    glm::vec4 rest{0.0f};
  };
  struct Accum {
    glm::vec4 sum{0.0f};
    float weight = 0.0f;
    float activeWeight = -1.0f;  // the active flag follows its heaviest sample
    float activeValue = 0.0f;
  };
  struct Handler {
    int id;
    std::string name;
    std::function<void()> fn;
    std::shared_ptr<ObjectLife> owner;  // null: no owner
  };

  int Parameter(std::string_view name, AnimatorParameterType type) const;
  void Reset();
  bool Bind();
  float StateLength(int state) const;
  // The clips of a state with their weights: one clip, or the two blend neighbours.
  struct ClipWeights {
    std::pair<int, float> items[2];
    int count = 0;
    void Add(int clip, float weight) { items[count++] = {clip, weight}; }
    const std::pair<int, float>* begin() const { return items; }
    const std::pair<int, float>* end() const { return items + count; }
  };
  ClipWeights BlendWeights(int state) const;
  // What a playback's pose is summed from: its state, its clips' weights and where they sample.
  // Equal keys (bit for bit) sum to the same pose.
  struct PoseKey {
    int state = -1;
    int count = 0;
    std::uint32_t bits[6] = {};  // per clip: its index, weight and sample key
    bool operator==(const PoseKey&) const = default;
  };
  PoseKey KeyOf(const Playback& p) const;
  void AdvancePlayback(Playback& p, float step) const;
  bool ExitTimeReached(const Playback& p, float exitTime) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void EvaluateTransitions();
  void StartTransition(int state, float duration, float normalizedOffset);
  void CollectEvents(const Playback& p, std::vector<std::string>& out) const;
  void StepPlayback(Playback& p, float step, std::vector<std::string>& events);
  bool WarnOnce(const std::string& key) const;
  void AccumulateState(const Playback& p, float weight);
  void AddSample(int binding, const glm::vec4& value, float weight);
  void WritePose();
  void SumPose();
  // The value a binding takes from the summed pose; false when it keeps its last one.
  bool PoseValue(size_t i, glm::vec4& value) const;
  void Write(size_t i, const glm::vec4& value);
  void FireEvents(const std::vector<std::string>& names);

  const AnimatorController* controller_ = nullptr;
  bool broken_ = false;  // the controller names something missing under this object
  bool bound_ = false;
  std::vector<float> values_;  // per parameter; ints, bools and triggers too
  std::vector<BoundTarget> targets_;
  std::vector<Accum> accum_;
  // The last pose written, per binding; an interrupted cross-fade fades out of it.
  std::vector<glm::vec4> lastPose_;
  std::vector<bool> lastPoseValid_;
  // The key of the last pose summed outside a cross-fade: a frame with the same key writes
  // lastPose_ again without summing the curves.
  bool poseKeyValid_ = false;
  PoseKey poseKey_;
  // During a cross-fade that interrupted another, the pose it interrupted, frozen.
  bool fadeFromSnapshot_ = false;
  std::vector<glm::vec4> snapshot_;
  std::vector<bool> snapshotValid_;

  Playback current_;
  Playback next_;
  bool inTransition_ = false;
  float transitionElapsed_ = 0.0f;
  float transitionDuration_ = 0.0f;

  std::vector<Handler> handlers_;
  int nextHandlerId_ = 1;
  std::vector<std::string> warnedEvents_;
  mutable std::vector<std::string> warnedNoController_;
};

// Advances every animator in the frame's animation step, in the order they woke.
class AnimatorSystem : public WorldSystem {
 public:
  void Animate(float dt) override;
  void Register(Animator* animator);
  void Unregister(Animator* animator);

 private:
  struct Entry {
    std::shared_ptr<ObjectLife> life;
    Animator* animator;
  };
  std::vector<Entry> animators_;
};

}  // namespace engine
