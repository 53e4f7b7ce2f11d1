#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t {
  None,
  Seconds,          // scaled game time
  SecondsRealtime,  // real time, unaffected by the time scale
  NextFrame,        // the next frame's routine pass, after Update
  EndOfFrame,       // after rendering, this frame (or the next if already there)
  FixedUpdate,      // after the next physics step
  Until,            // a condition checked once a frame
};

// The scheduler's record of one running routine. Game code only sees it through RoutineHandle.
struct RoutineState {
  Component* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // innermost suspended coroutine: the one to resume
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::uint64_t issuedFrame = 0;
  std::uint64_t issuedStep = 0;
  std::uint64_t issuedPass = 0;
  std::function<bool()> condition;
  bool running = false;  // inside resume(): stopping is deferred to the next suspension
  bool stopped = false;
  bool finished = false;
};

// The routine that is executing right now (set by the scheduler around resume()).
RoutineState*& CurrentRoutine();
// Records a wait on the current routine; used by the awaitables below.
void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double amount,
                           std::function<bool()> condition = {});

// A resumable procedure: a member function returning Routine, with co_await on the waits
// below or on another Routine (which then runs to its end before the caller goes on).
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  // Hands the coroutine frame over (to the scheduler).
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it inside the caller.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  std::coroutine_handle<promise_type> h_;
};

// Identifies a started routine; empty when the start failed. Stays safe after the routine ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
  }
  explicit operator bool() const { return running(); }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
  void reset() { state_.reset(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
template <WaitKind K>
struct TimedWait {
  double amount = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { SuspendCurrentRoutine(h, K, amount); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::TimedWait<WaitKind::Seconds> {
  explicit WaitForSeconds(double s) { amount = s; }
};
struct WaitForSecondsRealtime : detail::TimedWait<WaitKind::SecondsRealtime> {
  explicit WaitForSecondsRealtime(double s) { amount = s; }
};
struct NextFrame : detail::TimedWait<WaitKind::NextFrame> {};
struct WaitForEndOfFrame : detail::TimedWait<WaitKind::EndOfFrame> {};
struct WaitForFixedUpdate : detail::TimedWait<WaitKind::FixedUpdate> {};

// Waits until the condition holds, checked once a frame in the routine pass.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> h) const {
    SuspendCurrentRoutine(h, WaitKind::Until, 0.0, condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
