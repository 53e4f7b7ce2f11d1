#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// A service of the runtime that takes part in the frame (physics, animation, canvas, camera
// brain, rendering, input, the platform). Each hook runs at its place in World::RunFrame;
// systems run in ascending order(). A system also keeps what only its world may see (lists of
// cameras or renderers, input state), so that worlds never share them. A system made during a
// hook takes part from the next hook on.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}                     // 1: platform events, input
  virtual void BeforePhysicsStep(float /*dt*/) {}  // 4: after FixedUpdate
  virtual void PhysicsStep(float /*dt*/) {}        // 4: the step itself
  virtual void AfterPhysicsStep() {}               // 4: collision and trigger events
  virtual void DeliverPointerEvents() {}           // 5
  virtual void Animate(float /*dt*/) {}            // 7: before LateUpdate
  virtual void AfterLateUpdate() {}                // 7: the camera brain places the camera
  virtual void Render() {}                         // 9: after components' OnBeforeRender
  virtual void EndFrame() {}                       // 10: after end-of-frame routines and destroys
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}  // the application left or came back

 private:
  friend class World;
  std::uint16_t hooks_ = 0xffff;  // the frame hooks its type overrides, set when it is added
};

namespace detail {
// The frame's hooks of a system, as bits: the world walks, for each hook, only the systems whose
// type overrides it.
enum SystemHook : int {
  kBeginFrameHook,
  kBeforePhysicsStepHook,
  kPhysicsStepHook,
  kAfterPhysicsStepHook,
  kDeliverPointerEventsHook,
  kAnimateHook,
  kAfterLateUpdateHook,
  kRenderHook,
  kEndFrameHook,
  kSystemHooks,
};
// The hooks S overrides, as bits: one still WorldSystem's own empty hook is left out. A hook that
// cannot be named from here (hidden, overloaded) counts as overridden, so it is called.
template <class S>
constexpr std::uint16_t OverriddenHooks() {
  std::uint16_t bits = 0;
  auto add = [&bits](bool inherited, int hook) {
    if (!inherited) bits = static_cast<std::uint16_t>(bits | (1u << hook));
  };
  using Plain = void (WorldSystem::*)();
  using Timed = void (WorldSystem::*)(float);
  add(
      requires { requires std::is_same_v<decltype(&S::BeginFrame), Plain>; }, kBeginFrameHook);
  add(
      requires { requires std::is_same_v<decltype(&S::BeforePhysicsStep), Timed>; },
      kBeforePhysicsStepHook);
  add(
      requires { requires std::is_same_v<decltype(&S::PhysicsStep), Timed>; }, kPhysicsStepHook);
  add(
      requires { requires std::is_same_v<decltype(&S::AfterPhysicsStep), Plain>; },
      kAfterPhysicsStepHook);
  add(
      requires { requires std::is_same_v<decltype(&S::DeliverPointerEvents), Plain>; },
      kDeliverPointerEventsHook);
  add(
      requires { requires std::is_same_v<decltype(&S::Animate), Timed>; }, kAnimateHook);
  add(
      requires { requires std::is_same_v<decltype(&S::AfterLateUpdate), Plain>; },
      kAfterLateUpdateHook);
  add(
      requires { requires std::is_same_v<decltype(&S::Render), Plain>; }, kRenderHook);
  add(
      requires { requires std::is_same_v<decltype(&S::EndFrame), Plain>; }, kEndFrameHook);
  return bits;
}

int NextSystemTypeId();
// A small number for each system type, handed out on first use: looking a system up is an index.
template <class S>
int SystemTypeId() {
  static const int id = NextSystemTypeId();
  return id;
}
}  // namespace detail

// The scene a world starts with, before any load, and the one that holds what is kept across
// loads.
inline constexpr const char* kEmptySceneName = "Empty";
inline constexpr const char* kPersistentSceneName = "Persistent";

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double accumulator = 0.0;
  std::uint64_t frameCount = 0;
  std::uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// The runtime: scenes, the clock, routines, delayed calls and destroys, and the frame. One world
// is current at a time; the static services (Time, SceneManager, Find) act on it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // Runs one whole frame that lasted realDeltaSeconds of real time.
  void RunFrame(double realDeltaSeconds);
  // Application events, sent to every active component.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  // Set by anything that wants the main loop to stop (window closed, quit key).
  bool quitRequested() const { return quitRequested_; }
  // True from the start of RunFrame to its end.
  bool runningFrame() const { return runningFrame_; }
  void RequestQuit() { quitRequested_ = true; }

  TimeState& time() { return time_; }

  // --- scenes
  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }
  std::vector<Scene*> loadedScenes();
  void SetPendingLoad(std::string name) { pendingLoad_ = std::move(name); }
  const std::string& pendingLoad() const { return pendingLoad_; }
  // Unloads the active scene and builds the named one now; false when the name is unknown.
  bool LoadSceneNow(const std::string& name);

  // --- systems
  template <class S>
  S* GetSystem() {
    const auto id = static_cast<size_t>(detail::SystemTypeId<S>());
    return id < systemsById_.size() ? static_cast<S*>(systemsById_[id]) : nullptr;
  }
  template <class S, class... Args>
  S* AddSystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S* raw = s.get();
    AddSystemInternal(detail::SystemTypeId<S>(), std::move(s), detail::OverriddenHooks<S>());
    return raw;
  }
  // The system of that type, made on first use.
  template <class S>
  S& System() {
    if (S* s = GetSystem<S>()) return *s;
    return *AddSystem<S>();
  }

  // --- routines and delayed calls
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutinesOf(const Component* owner);
  int runningRoutineCount() const;
  void AddInvoke(Component* owner, std::function<void()> fn, float seconds);
  void CancelInvokesOf(const Component* owner);
  // Runs fn at the end of this frame (after end-of-frame routines); used by services whose
  // callbacks must not run inside a physics step or a UI event.
  void RunAtEndOfFrame(std::function<void()> fn);

  // --- destruction
  void ScheduleDestroy(GameObject* obj, float delaySeconds);
  void ScheduleDestroy(Component* comp);
  // Destroying at once goes one at a time: what OnDisable or OnDestroy destroys at once waits
  // until the destruction in progress is done, so that none frees what another still walks.
  // TakeDestroyTurn is false while one runs, and the caller leaves its object to
  // DestroyAfterTurn; EndDestroyTurn then runs what waited.
  bool TakeDestroyTurn();
  void DestroyAfterTurn(GameObject* obj);
  void DestroyAfterTurn(Component* comp);
  void EndDestroyTurn();

  // --- build scopes (see BuildScope)
  void EnterBuild() { ++buildDepth_; }
  void LeaveBuild();
  bool building() const { return buildDepth_ > 0; }
  // Called by GameObject when a component becomes due for Awake/OnEnable.
  void QueueAwake(Component* c);
  std::uint64_t routinePass() const { return routinePass_; }

  // Per-frame observers of the frame itself (benchmarks, reports).
  Event<>& frameEnded() { return frameEnded_; }
  // Sent after a scene has been built and its objects have woken.
  Event<Scene&>& sceneLoaded() { return sceneLoaded_; }

 private:
  friend class GameObject;
  void AddSystemInternal(int typeId, std::unique_ptr<WorldSystem> s, std::uint16_t hooks);
  void InsertOrdered(WorldSystem* s);
  void FixedSteps();
  void RunStarts();
  void ProcessRoutines(WaitKind kind);
  void ProcessInvokes();
  void ProcessDestroys();
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Reap();
  template <class Fn>
  void ForEachSystem(Fn&& fn);
  // Only the systems whose type overrides the hook, in the same order.
  template <class Fn>
  void ForEachSystem(detail::SystemHook hook, Fn&& fn);
  template <class Fn>
  void WalkSystems(const std::vector<WorldSystem*>& list, Fn& fn);
  template <class Fn>
  void ForEachActiveComponent(int list, Fn&& fn);

  TimeState time_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  std::string pendingLoad_;
  bool quitRequested_ = false;
  bool runningFrame_ = false;

  std::vector<std::unique_ptr<WorldSystem>> systems_;  // in the order they were made
  std::vector<WorldSystem*> systemsById_;              // by detail::SystemTypeId
  std::vector<WorldSystem*> orderedSystems_;
  std::vector<WorldSystem*> hookSystems_[detail::kSystemHooks];  // orderedSystems_ by hook
  int systemWalks_ = 0;                                          // hooks running now
  std::vector<WorldSystem*> joiningSystems_;  // made during one, in the order they were made

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::uint64_t routinePass_ = 0;
  struct PendingInvoke {
    Component* owner;
    std::shared_ptr<struct ObjectLife> life;
    std::function<void()> fn;
    double due;
    std::uint64_t issuedFrame;
  };
  std::vector<PendingInvoke> invokes_;
  std::vector<std::function<void()>> endOfFrameCalls_;
  struct PendingDestroy {
    std::shared_ptr<struct ObjectLife> life;
    GameObject* obj;
    double due;
  };
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<std::pair<std::shared_ptr<struct ObjectLife>, GameObject*>> destroyQueue_;
  std::vector<std::pair<std::shared_ptr<struct ObjectLife>, Component*>> componentDestroyQueue_;
  struct AfterTurn {
    std::shared_ptr<struct ObjectLife> life;
    GameObject* obj;
    Component* comp;
  };
  bool destroyTurnTaken_ = false;
  std::vector<AfterTurn> afterTurn_;

  int buildDepth_ = 0;
  std::vector<std::pair<std::shared_ptr<struct ObjectLife>, Component*>> awakeQueue_;
  Event<> frameEnded_;
  Event<Scene&> sceneLoaded_;
  World* previous_ = nullptr;
};

}  // namespace engine
