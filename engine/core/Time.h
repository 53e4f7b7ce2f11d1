#pragma once

#include <cstdint>

namespace engine {

// The clock of the current world. Inside a physics step deltaTime is the step length and
// time is the fixed-step time.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  static double time();          // scaled seconds since the world started
  static double unscaledTime();  // real seconds since the world started
  static double fixedTime();
  static std::uint64_t frameCount();
  static std::uint64_t fixedStepCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
