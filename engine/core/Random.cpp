#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint64_t g_seed = 1;
}

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(g_seed);
  return engine;
}

void Random::InitState(std::uint64_t seed) {
  g_seed = seed;
  Engine().seed(seed);
}

std::uint64_t Random::seed() { return g_seed; }

// Our own arithmetic rather than the standard distributions, whose results differ between
// standard libraries: a seeded run must repeat exactly everywhere.
int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t r;
  do {
    r = Engine()();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over [0, 2^24] inclusive of both ends.
  const std::uint64_t r = Engine()() % ((1u << 24) + 1);
  return static_cast<float>(static_cast<double>(r) / static_cast<double>(1u << 24));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  const float t = value();
  const float v = minInclusive + (maxInclusive - minInclusive) * t;
  return v > maxInclusive ? maxInclusive : v;
}

}  // namespace engine
