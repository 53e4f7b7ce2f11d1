/*
 * Turns the command line into checked run options, sets up the engine's process-wide state from
 * them, and plays a run without a display. Parsing yields either options or an exit status; the
 * preparation step then seeds, opens and clears the shared state before a world is built. The
 * headless loop steps the world by a fixed frame time and asks the stop test before each frame.
 * That test and the JSON line printed at exit both read the run report, through which the game
 * tells how the fight or campaign is going. The stop test, report and sound helpers take the world
 * or clock from outside, so a run with a display can use them too.
 */
#include "app/Run.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "content/campaign/CampaignData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileDevice.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace vorn_app {
namespace {

// Game seconds that one headless frame advances, however long it really took: 600 frames are
// always 10 game seconds.
constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr long kDefaultFrames = 600;

// Goes to stdout for --help and to stderr after a bad option. The defaults named here are plain
// text, so a change to RunOptions or to the limits below must be repeated by hand.
const char* kUsage =
    "usage: vorn [options]\n"
    "  --scene NAME        scene to start (see --list-scenes)\n"
    "  --headless          run without drawing; needs no display\n"
    "  --frames N          stop after N frames\n"
    "  --seed S            seed of the random numbers (default 1)\n"
    "  --data-dir DIR      where the profile and service logs live\n"
    "  --report            print a one-line JSON report at exit\n"
    "  --window WxH        window size in pixels (default 540x960)\n"
    "  --screenshot FILE   render frame N (--frames, default 1) to a PNG and exit\n"
    "  --autoplay          a pilot plays in place of the player\n"
    "  --mute              no sound this run (the saved sound setting is left as it is)\n"
    "  --record-audio FILE write the game's sound to a 16-bit WAV instead of the speakers\n"
    "  --until-outcome     stop once the fight has an outcome\n"
    "  --levels N          play N levels of the campaign from the launch scene, then stop\n"
    "  --max-seconds S     with --until-outcome or --levels: game seconds before giving up\n"
    "                      (default 600, and 600 a level with --levels)\n"
    "  --list-scenes       print the scene names, one a line\n"
    "  --version           print the version\n"
    "  --help              print this help\n"
    "developer options:\n"
    "  --store-soak S      with --data-dir: save an increasing counter to the store\n"
    "                      as fast as it can for S seconds, printing \"saved N\"\n"
    "                      after each save; 0 only checks that the store loads\n"
    "                      whole (scripts/stress-store.sh uses it)\n";

// The empty options make main exit at once with status 2, so callers can return this directly from
// the parser.
ParseResult Fail(const std::string& message) {
  std::fprintf(stderr, "vorn: %s\n%s", message.c_str(), kUsage);
  return ParseResult{std::nullopt, 2};
}

// Succeeds only when the whole text is one number that fits T: "12x" stops at the x, "" has no
// digits, and a minus sign is refused for an unsigned T. On false, out may already have been
// written.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy. Empty
// text is refused first, because strtod would read nothing and end would still equal the end of
// the text.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // inf, nan and 1e999 (which overflows to inf) are not numbers a run can wait for.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// VmHWM is the kernel's high-water mark of resident memory in kB, so 2048 gives 2.0. Without that
// file or line the result is 0.
double PeakRssMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      long kb = 0;
      std::sscanf(line.c_str(), "VmHWM: %ld", &kb);
      return static_cast<double>(kb) / 1024.0;
    }
  }
  return 0.0;
}

// The cast cuts toward zero, so half a unit is added away from zero first: 1.2346 becomes 1235.1,
// then 1235, then 1.235, and -1.2346 gives -1.235.
double Round3(double v) {
  return static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
}

}  // namespace

// Reads left to right, so a repeated option keeps its last value. Rules that involve several
// options wait until after the loop, which makes their order on the line irrelevant.
ParseResult ParseCommandLine(int argc, char** argv) {
  RunOptions o;
  bool listScenes = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument, whatever it looks like, and moves i past it so the loop does not
    // read it as an option. False when nothing follows.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return ParseResult{std::nullopt, 0};
    } else if (arg == "--version") {
      std::printf("vorn %s\n", engine::Application::version());
      return ParseResult{std::nullopt, 0};
    } else if (arg == "--list-scenes") {
      // Only noted here, so that a mistake later on the line is still reported instead of the
      // list.
      listScenes = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--report") {
      o.report = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--until-outcome") {
      o.untilOutcome = true;
    } else if (arg == "--mute") {
      o.mute = true;
    } else if (arg == "--record-audio") {
      if (!value(v) || v.empty()) return Fail("--record-audio needs a file name");
      o.recordAudio = v;
    } else if (arg == "--scene") {
      if (!value(v) || v.empty()) return Fail("--scene needs a name");
      o.scene = v;
    } else if (arg == "--frames") {
      long n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0)
        return Fail("--frames needs a whole number >= 0");
      // Being set to 0 differs from not being set: ShouldStop then ends the run before its first
      // frame.
      o.frames = n;
    } else if (arg == "--seed") {
      std::uint64_t s = 0;
      if (!value(v) || !ParseNumber(v, s)) return Fail("--seed needs a whole number >= 0");
      o.seed = s;
    } else if (arg == "--data-dir") {
      if (!value(v) || v.empty()) return Fail("--data-dir needs a directory");
      o.dataDir = v;
    } else if (arg == "--max-seconds") {
      double s = 0;
      if (!value(v) || !ParseDouble(v, s) || !(s > 0))
        return Fail("--max-seconds needs a finite number > 0");
      o.maxSeconds = s;
      // Keeps the --levels default below from replacing a limit the user chose.
      o.maxSecondsGiven = true;
    } else if (arg == "--store-soak") {
      double s = 0;
      if (!value(v) || !ParseDouble(v, s) || s < 0)
        return Fail("--store-soak needs a finite number of seconds >= 0");
      o.storeSoakSeconds = s;
    } else if (arg == "--levels") {
      if (!value(v) || !ParseNumber(v, o.levels) || o.levels < 1)
        return Fail("--levels needs a whole number >= 1");
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) return Fail("--screenshot needs a file name");
      o.screenshot = v;
    } else if (arg == "--window") {
      if (!value(v)) return Fail("--window needs WIDTHxHEIGHT");
      auto x = v.find('x');
      int w = 0, h = 0;
      // The npos test must come first, as the parts are cut around x. "540x960" gives 540 and 960;
      // "540x960x2" fails because "960x2" is not wholly a number.
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
        return Fail("--window needs WIDTHxHEIGHT, each 64 to 8192");
      o.windowWidth = w;
      o.windowHeight = h;
    } else {
      return Fail("unknown option '" + std::string(arg) + "'");
    }
  }
  // Tests whether the option was given, not its value, since 0 seconds is a real request.
  if (o.storeSoakSeconds && o.dataDir.empty())
    return Fail("--store-soak needs --data-dir, so that it never touches a real profile");
  if (listScenes) {
    for (const auto& name : engine::SceneManager::RegisteredNames())
      std::printf("%s\n", name.c_str());
    return ParseResult{std::nullopt, 0};
  }
  // The launch scene once the campaign has one; until then the first level.
  if (o.scene.empty()) {
    // The first registered name wins; if none is, the scene stays empty and goes on to the check
    // below.
    for (const char* name : {"Launch", "Level_1_1", "PhysicsSmoke"}) {
      if (engine::SceneManager::Exists(name)) {
        o.scene = name;
        break;
      }
    }
  }
  if (!engine::SceneManager::Exists(o.scene)) return Fail("unknown scene '" + o.scene + "'");
  // Comes after the default is filled in, so --levels alone passes when the launch scene is
  // registered.
  if (o.levels > 0 && o.scene != "Launch")
    return Fail("--levels plays the campaign from the launch scene; leave out --scene");
  // Three levels get 1800 game seconds.
  if (o.levels > 0 && !o.maxSecondsGiven) o.maxSeconds = 600.0 * o.levels;
  // Bad campaign data stops the launch here, with one line saying what is wrong where.
  if (o.scene == "Launch") {
    std::string error;
    if (!content::GameCampaign(&error) || !content::GameWeapons(&error)) {
      std::fprintf(stderr, "vorn: %s\n", error.c_str());
      return ParseResult{std::nullopt, 2};
    }
  }
  if (!o.screenshot.empty() && o.headless)
    return Fail("--screenshot draws a frame; it cannot be combined with --headless");
  return ParseResult{o, 0};
}

// Call once the options are parsed and before the world is made and its scene loaded, so that both
// start from this seed, resolution and store.
void PrepareRun(const RunOptions& o) {
  engine::Random::InitState(o.seed);
  engine::Application::SetHeadless(o.headless);
  engine::Screen::SetResolution(o.windowWidth, o.windowHeight);
  const std::filesystem::path dataDir =
      o.dataDir.empty() ? engine::DefaultDataDirectory() : std::filesystem::path(o.dataDir);
  engine::Prefs::Open(dataDir);
  engine::Settings::Open(dataDir);
  // Cleared first, so an option absent from this run leaves no fact behind from an earlier one in
  // the same process.
  engine::CommandLine::Clear();
  engine::CommandLine::Set("seed", std::to_string(o.seed));
  if (!o.dataDir.empty()) engine::CommandLine::Set("data-dir", o.dataDir);
  if (o.autoplay) engine::CommandLine::Set("autoplay");
  if (o.untilOutcome) engine::CommandLine::Set("until-outcome");
  if (o.headless) engine::CommandLine::Set("headless");
  // ShouldStop reads these fields; an old outcome left here would end the run at once.
  engine::RunReport::Clear();
}

// Needs a current world. The limits add up, and whichever is met first ends the run. Time limits
// count game seconds: at the headless frame time, 600 seconds are about 36000 frames.
bool ShouldStop(const RunOptions& o, const RunClock& clock) {
  engine::World& world = engine::World::Current();
  if (world.quitRequested()) return true;
  if (o.frames && clock.frames >= *o.frames) return true;
  if (o.untilOutcome) {
    const engine::Json& f = engine::RunReport::fields();
    auto it = f.find("outcome");
    // A null outcome means the fight is still undecided.
    if (it != f.end() && !it->is_null()) return true;
    if (engine::Time::time() >= o.maxSeconds) return true;
  }
  if (o.levels > 0) {
    const engine::Json& f = engine::RunReport::fields();
    auto it = f.find("levelsPlayed");
    // A missing or non-integer field counts as no level finished yet.
    if (it != f.end() && it->is_number_integer() && it->get<int>() >= o.levels) return true;
    if (engine::Time::time() >= o.maxSeconds) return true;
  } else if (!o.untilOutcome && !o.frames && o.headless && clock.frames >= kDefaultFrames) {
    // Only a headless run with no limit of its own gets this default; a windowed one goes on until
    // something asks it to quit.
    return true;
  }
  return false;
}

// Reads the active scene, time and physics, so call it while the world is alive.
void PrintReport(const RunOptions& o, const RunClock& clock) {
  if (!o.report) return;
  engine::Json j;
  j["scene"] = engine::SceneManager::activeSceneName();
  j["frames"] = clock.frames;
  j["simSeconds"] = Round3(engine::Time::time());
  j["wallSeconds"] = Round3(clock.wallSeconds);
  j["seed"] = o.seed;
  j["peakRssMB"] = Round3(PeakRssMB());
  j["bodies"] = engine::Physics::bodyCount();
  j["sleepingBodies"] = engine::Physics::sleepingBodyCount();
  // Copied last, so a reported field with the same name as one above replaces it.
  for (auto it = engine::RunReport::fields().begin(); it != engine::RunReport::fields().end(); ++it)
    j[it.key()] = it.value();
  std::printf("%s\n", engine::ToCompactJson(j).c_str());
  std::fflush(stdout);
}

// Takes ownership of speakers, and drops them unused when recording. On failure no audio system is
// added to the world.
bool InstallAudio(engine::World& world, const RunOptions& o,
                  std::unique_ptr<engine::AudioDevice> speakers, const std::string& speakersMissing,
                  std::string* error) {
  engine::AudioOptions a;
  a.mute = o.mute;
  if (!o.recordAudio.empty()) {
    // Paced by the game's frames, so a headless run records as well as a windowed one.
    auto file = std::make_unique<engine::WavFileDevice>();
    if (!file->Open(o.recordAudio, error)) return false;
    a.device = std::move(file);
  } else if (speakers) {
    a.device = std::move(speakers);
  } else {
    a.silentReason = speakersMissing;
  }
  world.AddSystem<engine::AudioSystem>(std::move(a))->Start();
  return true;
}

// A world without an audio system counts as success. Call before the world is destroyed, which is
// when the system is still there to report a failed write.
bool FinishAudio(engine::World& world, std::string* error) {
  engine::AudioSystem* audio = world.GetSystem<engine::AudioSystem>();
  return !audio || audio->Finish(error);
}

// Returns 1 when the sound cannot be set up or written and 2 when the scene does not load. Audio
// is installed first, so it is already in the world while the scene loads.
int RunHeadless(const RunOptions& o) {
  engine::World world;
  std::string error;
  if (!InstallAudio(world, o, nullptr, "headless run", &error)) {
    std::fprintf(stderr, "vorn: %s\n", error.c_str());
    return 1;
  }
  if (!engine::SceneManager::LoadSceneImmediate(o.scene)) return 2;
  RunClock clock;
  const auto start = std::chrono::steady_clock::now();
  // The test precedes the frame and the count follows it, so --frames 3 runs exactly three.
  while (!ShouldStop(o, clock)) {
    world.RunFrame(kHeadlessFrame);
    ++clock.frames;
  }
  // Real time of the loop alone, without scene loading; compare it with simSeconds to see how much
  // faster than play the run went.
  clock.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Quit comes before the report, so that anything the game reports on quitting is in the line.
  // The sound is closed last, and a failure there still leaves the report printed.
  world.SendApplicationQuit();
  PrintReport(o, clock);
  if (!FinishAudio(world, &error)) {
    std::fprintf(stderr, "vorn: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vorn_app
