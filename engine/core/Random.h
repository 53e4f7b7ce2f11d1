#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's one source of randomness, seedable so that a run can be repeated exactly.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  static std::uint64_t seed();
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A real number in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A real number in [0, 1].
  static float value();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace engine
