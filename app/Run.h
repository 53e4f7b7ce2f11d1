#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioDevice;
class World;
}  // namespace engine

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
  bool mute = false;
  std::string recordAudio;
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
// The run's sound: recorded to --record-audio's file, else played on the speakers when there
// are some, else silent (speakersMissing says why). False with the reason when the recording
// cannot be made. FinishAudio closes it; false with the reason when it could not be written.
bool InstallAudio(engine::World& world, const RunOptions& options,
                  std::unique_ptr<engine::AudioDevice> speakers, const std::string& speakersMissing,
                  std::string* error);
bool FinishAudio(engine::World& world, std::string* error);
// The store under load (--store-soak): checks that the store loaded whole, then saves an
// increasing counter for the given seconds; returns the exit status.
int RunStoreSoak(const RunOptions& options);
// Prepares the process for a run: data directory, store, seed, command-line facts, content.
void PrepareRun(const RunOptions& options);

}  // namespace vorn_app
