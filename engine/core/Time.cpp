/*
 * Reads and writes the TimeState of the current world, looked up afresh on each call, so making
 * another world current also switches the clock. A setter given a bad value keeps the previous one
 * instead of clamping.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
TimeState& T() { return World::Current().time(); }
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negation so that NaN, which fails every ordering comparison, is refused too.
  if (!(seconds > 0.0f)) {
    Log::Warning("Time::SetFixedDeltaTime: the step must be positive; keeping " +
                 std::to_string(T().fixedDeltaTime));
    return;
  }
  T().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (seconds > 0.0f) T().maximumDeltaTime = seconds;
}
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  // Zero is allowed here, unlike for the step length; NaN is refused.
  if (!(scale >= 0.0f)) {
    Log::Warning("Time::SetTimeScale: a negative or undefined scale is ignored");
    return;
  }
  T().timeScale = scale;
}
// Only this reading switches clocks; unscaledTime() and fixedTime() use the same field inside and
// outside a step.
double Time::time() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::fixedTime() { return T().fixedTime; }
std::uint64_t Time::frameCount() { return T().frameCount; }
std::uint64_t Time::fixedStepCount() { return T().fixedStepCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

}  // namespace engine
