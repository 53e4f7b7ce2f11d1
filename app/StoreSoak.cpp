// The store under load, for scripts/stress-store.sh: copies of the game started side by side
// and runs killed at any moment must never cost a saved value or leave a store that does not
// load. Each save holds an increasing counter and a fixed set of values written by the first
// run; every run first checks that they are all there.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "app/Run.h"
#include "engine/core/Prefs.h"

namespace vorn_app {
namespace {

constexpr int kFixedValues = 16;
constexpr const char* kCounterKey = "soak.counter";

std::string FixedKey(int i) {
  return "soak.fixed." + std::to_string(i);
}
std::string FixedValue(int i) {
  return "value " + std::to_string(i) + " of the first soak";
}

}  // namespace

int RunStoreSoak(const RunOptions& o) {
  using Clock = std::chrono::steady_clock;
  using engine::Prefs;
  Prefs::Open(o.dataDir);
  const Prefs::Status& status = Prefs::status();
  if (status.damaged || status.unreadable) {
    std::fprintf(stderr, "store-soak: the store in %s did not load whole\n", o.dataDir.c_str());
    return 1;
  }
  const bool earlier = Prefs::HasKey(kCounterKey);
  std::int32_t counter = Prefs::GetInt(kCounterKey, 0);
  for (int i = 0; i < kFixedValues; ++i) {
    if (!earlier) {
      Prefs::SetString(FixedKey(i), FixedValue(i));
    } else if (Prefs::GetString(FixedKey(i)) != FixedValue(i)) {
      std::fprintf(stderr, "store-soak: %s was lost (counter %d)\n", FixedKey(i).c_str(), counter);
      return 1;
    }
  }
  std::printf("store-soak: loaded counter %d, %s\n", counter,
              status.saving ? "saving" : "in memory (the directory is not ours to write)");
  std::fflush(stdout);

  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(*o.storeSoakSeconds));
  long saves = 0;
  long failed = 0;
  while (Clock::now() < end) {
    Prefs::SetInt(kCounterKey, ++counter);
    if (Prefs::Save()) {
      ++saves;
      std::printf("saved %d\n", counter);
      std::fflush(stdout);
    } else {
      if (status.saving) ++failed;
      // A copy in memory has nothing to wait for; it only keeps the other one company.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::printf("store-soak: done, counter %d, %ld saves, %ld failed\n", counter, saves, failed);
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

}  // namespace vorn_app
