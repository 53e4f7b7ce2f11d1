#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn_app {

struct RunOptions {
  std::string scene;
  std::optional<long> frames;
  std::uint64_t seed = 1;
  std::string dataDir;
  bool headless = false;
  bool report = false;
  bool autoplay = false;
  bool untilOutcome = false;
  double maxSeconds = 600.0;
  bool maxSecondsGiven = false;
  // Levels of the campaign to play in a row from the launch scene; 0: no such limit.
  int levels = 0;
  std::string screenshot;
  int windowWidth = 540;
  int windowHeight = 960;
  std::optional<double> storeSoakSeconds;
};

// Outcome of parsing the command line: run, or exit at once with a status.
struct ParseResult {
  std::optional<RunOptions> options;
  int exitStatus = 0;
};
ParseResult ParseCommandLine(int argc, char** argv);

// Runs a world with a window (or an offscreen surface for --screenshot); returns the exit status.
int RunWithDisplay(const RunOptions& options);
// Runs a world without drawing; returns the exit status.
int RunHeadless(const RunOptions& options);

// Shared by both runs: stop conditions and the report line.
struct RunClock {
  long frames = 0;
  double wallSeconds = 0.0;
};
bool ShouldStop(const RunOptions& options, const RunClock& clock);
void PrintReport(const RunOptions& options, const RunClock& clock);
// The store under load (--store-soak): checks that the store loaded whole, then saves an
// increasing counter for the given seconds; returns the exit status.
int RunStoreSoak(const RunOptions& options);
// Prepares the process for a run: data directory, store, seed, command-line facts, content.
void PrepareRun(const RunOptions& options);

}  // namespace vorn_app
