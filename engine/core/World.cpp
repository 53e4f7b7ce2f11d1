#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

World* g_current = nullptr;
RoutineState* g_currentRoutine = nullptr;

// Frame times add up in floating point; a wait of exactly 1 s must end after 60 frames of 1/60 s.
constexpr double kTimeSlack = 1e-6;

// Scene::callbackLists_ by the bit of Component::Callback they hold.
constexpr int kFixedUpdateList = 0;
constexpr int kUpdateList = 1;
constexpr int kLateUpdateList = 2;
constexpr int kOnBeforeRenderList = 3;
static_assert(Component::kFixedUpdate == 1 << kFixedUpdateList &&
              Component::kUpdate == 1 << kUpdateList &&
              Component::kLateUpdate == 1 << kLateUpdateList &&
              Component::kOnBeforeRender == 1 << kOnBeforeRenderList);

}  // namespace

RoutineState*& CurrentRoutine() {
  return g_currentRoutine;
}

void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double amount,
                           std::function<bool()> condition) {
  RoutineState* s = g_currentRoutine;
  if (!s) {
    Log::Error("A routine waited without being started with StartCoroutine; it will not resume");
    return;
  }
  World& w = World::Current();
  const TimeState& t = w.time();
  s->leaf = h;
  s->kind = kind;
  s->issuedFrame = t.frameCount;
  s->issuedStep = t.fixedStepCount;
  s->condition = std::move(condition);
  if (kind == WaitKind::Seconds) s->until = t.time + amount;
  if (kind == WaitKind::SecondsRealtime) s->until = t.unscaledTime + amount;
  s->issuedPass = w.routinePass();
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("A routine ended with an exception; stopping the program");
  std::terminate();
}

World::World()
    : activeScene_(std::make_unique<Scene>(kEmptySceneName)),
      persistentScene_(std::make_unique<Scene>(kPersistentSceneName)),
      previous_(g_current) {
  g_current = this;
}

World::~World() {
  // Objects go before the systems their components are registered with.
  activeScene_->Clear();
  persistentScene_->Clear();
  routines_.clear();
  orderedSystems_.clear();
  for (auto& list : hookSystems_) list.clear();
  systemsById_.clear();
  // The last made goes first: it may lean on those made before it.
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_;
}

World& World::Current() {
  assert(g_current && "no World exists");
  return *g_current;
}

World* World::CurrentOrNull() {
  return g_current;
}

std::vector<Scene*> World::loadedScenes() {
  return {persistentScene_.get(), activeScene_.get()};
}

int detail::NextSystemTypeId() {
  static int next = 0;
  return next++;
}

void World::AddSystemInternal(int typeId, std::unique_ptr<WorldSystem> s, std::uint16_t hooks) {
  WorldSystem* raw = s.get();
  systems_.push_back(std::move(s));
  raw->hooks_ = hooks;
  const auto id = static_cast<size_t>(typeId);
  if (systemsById_.size() <= id) systemsById_.resize(id + 1, nullptr);
  systemsById_[id] = raw;
  // One made during a hook (the first particle effect spawned by a contact, say) joins once the
  // hook is over, so the walk in progress keeps its list.
  if (systemWalks_ > 0) {
    joiningSystems_.push_back(raw);
    return;
  }
  InsertOrdered(raw);
}

void World::InsertOrdered(WorldSystem* s) {
  orderedSystems_.push_back(s);
  // Stable: equal orders keep the order in which the systems were added.
  std::stable_sort(
      orderedSystems_.begin(), orderedSystems_.end(),
      [](const WorldSystem* a, const WorldSystem* b) { return a->order() < b->order(); });
  for (auto& list : hookSystems_) list.clear();
  for (WorldSystem* system : orderedSystems_)
    for (int h = 0; h < detail::kSystemHooks; ++h)
      if (system->hooks_ & (1u << h)) hookSystems_[h].push_back(system);
}

template <class Fn>
void World::ForEachSystem(Fn&& fn) {
  WalkSystems(orderedSystems_, fn);
}

template <class Fn>
void World::ForEachSystem(detail::SystemHook hook, Fn&& fn) {
  WalkSystems(hookSystems_[hook], fn);
}

// Systems made during a walk join the lists once the outermost walk is over.
template <class Fn>
void World::WalkSystems(const std::vector<WorldSystem*>& list, Fn& fn) {
  ++systemWalks_;
  for (size_t i = 0; i < list.size(); ++i) fn(list[i]);
  if (--systemWalks_ > 0) return;
  while (!joiningSystems_.empty()) {
    WorldSystem* s = joiningSystems_.front();
    joiningSystems_.erase(joiningSystems_.begin());
    InsertOrdered(s);
  }
}

template <class Fn>
void World::ForEachActiveComponent(int list, Fn&& fn) {
  for (Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
    // Only the components whose type has this callback, in the order they were added.
    auto& components = scene->callbackLists_[list];
    // Indexes, not iterators: callbacks may add components (appended) or destroy some (nulled).
    for (size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i];
      if (!c) continue;
      assert(c->objectActive_ == c->gameObject_->activeInHierarchy_);
      if (c->started_ && c->enabled_ && !c->pendingDestroy_ && c->objectActive_) fn(c);
    }
  }
}

bool World::LoadSceneNow(const std::string& name) {
  if (!SceneManager::Exists(name)) {
    Log::Error("No scene is named '" + name + "'; the current scene stays");
    return false;
  }
  ForEachSystem([&](WorldSystem* s) { s->OnSceneUnloading(*activeScene_); });
  activeScene_->Clear();
  activeScene_ = std::make_unique<Scene>(name);
  {
    BuildScope scope;
    SceneManager::Build(name, *activeScene_);
  }
  sceneLoaded_.Invoke(*activeScene_);
  return true;
}

void World::LeaveBuild() {
  if (--buildDepth_ > 0) return;
  // Awake/OnEnable may build more (Instantiate opens its own scope and flushes it itself), so
  // take the queue before walking it.
  while (!awakeQueue_.empty()) {
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (auto& [life, c] : queue) {
      if (!life->alive) continue;
      if (!c->gameObject()->activeInHierarchy()) continue;
      GameObject::WakeAndEnable(c);
    }
  }
}

void World::QueueAwake(Component* c) {
  awakeQueue_.emplace_back(c->life(), c);
}

// ---------------------------------------------------------------- the frame

void World::RunFrame(double realDeltaSeconds) {
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  runningFrame_ = true;
  TimeState& t = time_;
  t.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  t.unscaledTime += realDeltaSeconds;
  const double clipped = std::min(realDeltaSeconds, static_cast<double>(t.maximumDeltaTime));
  t.deltaTime = static_cast<float>(clipped * t.timeScale);
  t.time += clipped * t.timeScale;
  ++t.frameCount;

  // 1. Platform events and input.
  ForEachSystem(detail::kBeginFrameHook, [](WorldSystem* s) { s->BeginFrame(); });

  // 2. A pending scene load.
  if (!pendingLoad_.empty()) {
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    LoadSceneNow(name);
  }

  // 3. Start for components that have not started.
  RunStarts();

  // 4. Physics steps.
  FixedSteps();

  // 5. Pointer events.
  ForEachSystem(detail::kDeliverPointerEventsHook,
                [](WorldSystem* s) { s->DeliverPointerEvents(); });

  // 6. Update, routines, delayed calls.
  ForEachActiveComponent(kUpdateList, [](Component* c) { c->Update(); });
  ProcessRoutines(WaitKind::NextFrame);
  ProcessInvokes();

  // 7. Animation, LateUpdate, camera placement.
  ForEachSystem(detail::kAnimateHook, [&](WorldSystem* s) { s->Animate(t.deltaTime); });
  ForEachActiveComponent(kLateUpdateList, [](Component* c) { c->LateUpdate(); });
  ForEachSystem(detail::kAfterLateUpdateHook, [](WorldSystem* s) { s->AfterLateUpdate(); });

  // 8. Before render: what follows the final camera pose.
  ForEachActiveComponent(kOnBeforeRenderList, [](Component* c) { c->OnBeforeRender(); });

  // 9. Drawing.
  ForEachSystem(detail::kRenderHook, [](WorldSystem* s) { s->Render(); });

  // 10. End of frame.
  ProcessRoutines(WaitKind::EndOfFrame);
  while (!endOfFrameCalls_.empty()) {
    auto calls = std::move(endOfFrameCalls_);
    endOfFrameCalls_.clear();
    for (auto& fn : calls) fn();
  }
  ProcessDestroys();
  activeScene_->Compact();
  persistentScene_->Compact();
  Reap();
  ForEachSystem(detail::kEndFrameHook, [](WorldSystem* s) { s->EndFrame(); });
  runningFrame_ = false;
  frameEnded_.Invoke();
}

void World::RunStarts() {
  for (Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
    auto& list = scene->unstarted_;
    // In the order the components were added. A Start may wake, destroy or move others, so the
    // next one is looked up each time: the first after the one just looked at.
    std::uint64_t next = 0;
    while (true) {
      auto it = scene->FirstUnstartedFrom(next);
      if (it == list.end()) break;
      Component* c = *it;
      next = c->order_ + 1;
      list.erase(it);
      // One disabled or switched off since comes back with its next OnEnable.
      if (c->enabled_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_) {
        c->started_ = true;
        c->Start();
      }
    }
  }
}

void World::FixedSteps() {
  TimeState& t = time_;
  t.accumulator += static_cast<double>(t.deltaTime);
  const double step = t.fixedDeltaTime;
  if (step <= 0) return;
  const float frameDelta = t.deltaTime;
  while (t.accumulator + kTimeSlack >= step) {
    t.accumulator -= step;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += step;
    // Components woken by the previous step (spawned in a collision, say) start first.
    RunStarts();
    ForEachActiveComponent(kFixedUpdateList, [](Component* c) { c->FixedUpdate(); });
    ForEachSystem(detail::kBeforePhysicsStepHook,
                  [&](WorldSystem* s) { s->BeforePhysicsStep(t.fixedDeltaTime); });
    ForEachSystem(detail::kPhysicsStepHook,
                  [&](WorldSystem* s) { s->PhysicsStep(t.fixedDeltaTime); });
    ++t.fixedStepCount;
    ForEachSystem(detail::kAfterPhysicsStepHook, [](WorldSystem* s) { s->AfterPhysicsStep(); });
    ProcessRoutines(WaitKind::FixedUpdate);
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  if (t.accumulator < 0) t.accumulator = 0;
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy() ||
      owner->pendingDestroy()) {
    Log::Warning("A routine on '" +
                 (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
                 "' was not started: its object is inactive or being destroyed");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->owner = owner;
  s->root = routine.release();
  s->leaf = s->root;
  routines_.push_back(s);
  // A routine runs at once up to its first wait.
  Resume(s);
  return RoutineHandle(s);
}

void World::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->stopped || s->finished || !s->root) return;
  RoutineState* previous = g_currentRoutine;
  g_currentRoutine = s.get();
  s->running = true;
  s->kind = WaitKind::None;
  s->leaf.resume();
  s->running = false;
  g_currentRoutine = previous;
  if (s->root.done()) s->finished = true;
  if (s->finished || s->stopped) {
    s->root.destroy();
    s->root = {};
    s->leaf = {};
  }
}

void World::StopRoutine(const RoutineHandle& handle) {
  auto s = handle.lock();
  if (!s || s->finished || s->stopped) return;
  s->stopped = true;
  // A routine that stops itself is torn down when it next suspends (see Resume).
  if (!s->running && s->root) {
    s->root.destroy();
    s->root = {};
    s->leaf = {};
  }
}

void World::StopRoutinesOf(const Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->owner != owner) continue;
    auto s = routines_[i];  // held: stopping may start or end other routines
    StopRoutine(RoutineHandle(s));
  }
}

int World::runningRoutineCount() const {
  int n = 0;
  for (auto& s : routines_) n += (!s->finished && !s->stopped) ? 1 : 0;
  return n;
}

void World::ProcessRoutines(WaitKind kind) {
  ++routinePass_;
  const TimeState& t = time_;
  // Routines started during this pass wait for the next one; walk the ones present now.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    const RoutineState* s = routines_[i].get();
    if (s->finished || s->stopped || s->running || !s->root) continue;
    bool ready = false;
    if (kind == WaitKind::FixedUpdate) {
      ready = s->kind == WaitKind::FixedUpdate && t.fixedStepCount > s->issuedStep;
    } else if (kind == WaitKind::EndOfFrame) {
      ready = s->kind == WaitKind::EndOfFrame && s->issuedPass < routinePass_;
    } else {
      const bool laterFrame = t.frameCount > s->issuedFrame;
      switch (s->kind) {
        case WaitKind::NextFrame:
          ready = laterFrame;
          break;
        case WaitKind::Seconds:
          ready = laterFrame && t.time + kTimeSlack >= s->until;
          break;
        case WaitKind::SecondsRealtime:
          ready = laterFrame && t.unscaledTime + kTimeSlack >= s->until;
          break;
        case WaitKind::Until:
          ready = laterFrame && s->condition && s->condition();
          break;
        default:
          break;
      }
    }
    // Held while it runs: a routine may start others, which grows the list under it.
    if (ready) Resume(std::shared_ptr<RoutineState>(routines_[i]));
  }
}

void World::Reap() {
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
    return (s->finished || s->stopped) && !s->running;
  });
}

// ---------------------------------------------------------------- delayed calls

void World::AddInvoke(Component* owner, std::function<void()> fn, float seconds) {
  if (!owner || !fn) return;
  invokes_.push_back({owner, owner->life(), std::move(fn), time_.time + seconds, time_.frameCount});
}

void World::CancelInvokesOf(const Component* owner) {
  std::erase_if(invokes_, [owner](const PendingInvoke& p) { return p.owner == owner; });
}

void World::ProcessInvokes() {
  std::vector<PendingInvoke> due;
  for (auto& p : invokes_) {
    if (!p.life->alive) continue;
    if (p.issuedFrame < time_.frameCount && time_.time + kTimeSlack >= p.due) due.push_back(p);
  }
  if (due.empty()) {
    std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.life->alive; });
    return;
  }
  std::erase_if(invokes_, [this](const PendingInvoke& p) {
    return !p.life->alive || (p.issuedFrame < time_.frameCount && time_.time + kTimeSlack >= p.due);
  });
  std::stable_sort(due.begin(), due.end(),
                   [](const PendingInvoke& a, const PendingInvoke& b) { return a.due < b.due; });
  for (auto& p : due)
    if (p.life->alive) p.fn();
}

void World::RunAtEndOfFrame(std::function<void()> fn) {
  if (fn) endOfFrameCalls_.push_back(std::move(fn));
}

// ---------------------------------------------------------------- destruction

void World::ScheduleDestroy(GameObject* obj, float delaySeconds) {
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({obj->life(), obj, time_.time + delaySeconds});
    return;
  }
  obj->pendingDestroy_ = true;
  destroyQueue_.emplace_back(obj->life(), obj);
}

void World::ScheduleDestroy(Component* comp) {
  comp->pendingDestroy_ = true;
  componentDestroyQueue_.emplace_back(comp->life(), comp);
}

void World::ProcessDestroys() {
  for (auto& d : delayedDestroys_) {
    if (d.life->alive && time_.time + kTimeSlack >= d.due) {
      d.obj->pendingDestroy_ = true;
      destroyQueue_.emplace_back(d.life, d.obj);
      d.obj = nullptr;
    }
  }
  std::erase_if(delayedDestroys_,
                [](const PendingDestroy& d) { return d.obj == nullptr || !d.life->alive; });

  // OnDestroy may destroy more; keep going until nothing is left.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& [life, c] : comps)
      if (life->alive) c->gameObject()->scene()->DestroyComponentNow(c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& [life, o] : objs)
      if (life->alive) o->scene()->DestroyNow(o);
  }
}

bool World::TakeDestroyTurn() {
  if (destroyTurnTaken_) return false;
  destroyTurnTaken_ = true;
  return true;
}

void World::DestroyAfterTurn(GameObject* obj) {
  afterTurn_.push_back({obj->life(), obj, nullptr});
}

void World::DestroyAfterTurn(Component* comp) {
  afterTurn_.push_back({comp->life(), nullptr, comp});
}

void World::EndDestroyTurn() {
  destroyTurnTaken_ = false;
  // Each takes the turn itself; what it destroys in its callbacks waits in this queue again.
  while (!afterTurn_.empty()) {
    const AfterTurn next = afterTurn_.front();
    afterTurn_.erase(afterTurn_.begin());
    if (!next.life->alive) continue;  // went with what was destroyed meanwhile
    if (next.comp) {
      next.comp->gameObject()->scene()->DestroyComponentNow(next.comp);
    } else {
      next.obj->scene()->DestroyNow(next.obj);
    }
  }
}

// ---------------------------------------------------------------- application events

void World::SendApplicationPause(bool paused) {
  for (WorldSystem* s : orderedSystems_) s->OnApplicationPause(paused);
  for (Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
    auto& list = scene->components_;
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (c && c->awoken_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_)
        c->OnApplicationPause(paused);
    }
  }
}

void World::SendApplicationQuit() {
  for (Scene* scene : {persistentScene_.get(), activeScene_.get()}) {
    auto& list = scene->components_;
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (c && c->awoken_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_)
        c->OnApplicationQuit();
    }
  }
}

}  // namespace engine
