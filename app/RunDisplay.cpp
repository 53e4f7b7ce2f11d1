// The windowed run: the same frame as the headless run, drawn, with the platform's events.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/Run.h"
#include "content/hud/TitleCard.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/platform/Display.h"
#include "engine/render/Picture.h"

namespace vorn_app {

namespace {

// Near enough the program's start: statics are set up before main.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

long MillisecondsSinceStart() {
  return static_cast<long>(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart)
          .count());
}

// Making the first scene and drawing its first frame take a good part of a second: until then
// the window shows the title card instead of black. It is drawn by the game's own world, so
// that what it makes ready to draw (shaders, the font) the first scene's frame uses again; the
// scene load replaces it.
void ShowTitleCard(engine::World& world, engine::Display& display) {
  // The sky's colour while the card itself is made.
  display.ShowColor(glm::vec4(0.55f, 0.72f, 0.93f, 1.0f));
  engine::Log::Info("Display: window filled " + std::to_string(MillisecondsSinceStart()) +
                    " ms after start");
  content::BuildTitleCard();
  display.PumpEvents(world);
  world.RunFrame(0.0);
  display.Present();
  engine::Log::Info("Display: title card shown " + std::to_string(MillisecondsSinceStart()) +
                    " ms after start");
}

// What a phone's notch and bars cover, to try the layout on a desktop window: the setting
// "screen.safeInsets" (or VORN_SCREEN_SAFEINSETS) as "left,bottom,right,top" in pixels.
void ApplySafeInsetsSetting() {
  const std::string text = engine::Settings::GetString("screen.safeInsets");
  if (text.empty()) return;
  glm::vec4 in(0.0f);
  char rest = 0;
  if (std::sscanf(text.c_str(), "%f,%f,%f,%f%c", &in.x, &in.y, &in.z, &in.w, &rest) != 4) {
    engine::Log::Warning("screen.safeInsets: '" + text +
                         "' is not left,bottom,right,top in pixels; ignored");
    return;
  }
  engine::Screen::SetSafeInsets(in);
}

}  // namespace

int RunWithDisplay(const RunOptions& o) {
  using Clock = std::chrono::steady_clock;
  const bool screenshot = !o.screenshot.empty();
  // A picture that cannot be saved is known before any frame is run.
  std::string error;
  if (screenshot && !engine::CanWriteFile(o.screenshot, &error)) {
    std::fprintf(stderr, "vorn: %s\n", error.c_str());
    return 1;
  }

  engine::DisplayOptions d;
  d.width = o.windowWidth;
  d.height = o.windowHeight;
  d.offscreen = screenshot && !engine::Display::WindowSystemAvailable();
  // Screenshots run as fast as they can, with a fixed frame time, so frame N is always the same.
  d.vsync = !screenshot;
  d.reportPause = !screenshot;
  std::unique_ptr<engine::Display> display = engine::Display::Open(d, &error);
  if (!display) {
    std::fprintf(stderr, "vorn: cannot open a %s: %s\n",
                 d.offscreen ? "offscreen surface" : "window", error.c_str());
    return 1;
  }

  ApplySafeInsetsSetting();

  int status = 0;
  {
    // The world goes before the display: its renderer frees GL objects in a live context.
    engine::World world;
    if (!display->InstallRenderer(world, &error)) {
      std::fprintf(stderr, "vorn: cannot draw: %s\n", error.c_str());
      return 1;
    }
    // Screenshots show frame N of the scene itself.
    if (!screenshot) ShowTitleCard(world, *display);
    // Screenshots and recordings need no speakers.
    std::string noSpeakers = "no sound for a screenshot";
    std::unique_ptr<engine::AudioDevice> speakers;
    if (!screenshot && o.recordAudio.empty()) {
      std::string why;
      speakers = display->OpenAudioDevice(&why);
      noSpeakers = "no sound device (" + why + ")";
    }
    if (!InstallAudio(world, o, std::move(speakers), noSpeakers, &error)) {
      std::fprintf(stderr, "vorn: %s\n", error.c_str());
      return 1;
    }
    if (!engine::SceneManager::LoadSceneImmediate(o.scene)) return 2;

    const long shotFrame = o.frames ? std::max(1L, *o.frames) : 1L;
    RunClock clock;
    const auto start = Clock::now();
    auto last = start;
    while (true) {
      if (screenshot ? clock.frames >= shotFrame : ShouldStop(o, clock)) break;
      const auto frameStart = Clock::now();
      display->PumpEvents(world);
      if (world.quitRequested()) break;
      if (display->paused()) {
        // Nothing runs while the game is in the background; the clock starts afresh on return.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = Clock::now();
        continue;
      }
      const int fps = engine::Screen::targetFrameRate();
      double dt;
      if (screenshot) {
        dt = 1.0 / (fps > 0 ? fps : 60);
      } else {
        dt = std::chrono::duration<double>(frameStart - last).count();
        if (clock.frames == 0) dt = 1.0 / (fps > 0 ? fps : 60);
      }
      last = frameStart;
      world.RunFrame(dt);
      ++clock.frames;
      if (screenshot && clock.frames >= shotFrame) {
        if (!display->SaveScreenshot(o.screenshot, &error)) {
          std::fprintf(stderr, "vorn: %s\n", error.c_str());
          status = 1;
        }
        break;
      }
      display->Present();
      if (clock.frames == 1)
        engine::Log::Info("Display: first frame shown " + std::to_string(MillisecondsSinceStart()) +
                          " ms after start");
      // Vsync paces the frames where the display has it; the cap holds where it does not.
      if (!screenshot && fps > 0) {
        const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(due);
      }
    }
    clock.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    world.SendApplicationQuit();
    PrintReport(o, clock);
    if (!FinishAudio(world, &error)) {
      std::fprintf(stderr, "vorn: %s\n", error.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace vorn_app
