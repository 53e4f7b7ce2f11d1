// The windowed run: the same frame as the headless run, drawn, with the platform's events.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/Run.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Display.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"

namespace vorn_app {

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

  int status = 0;
  {
    // The world goes before the display: its renderer frees GL objects in a live context.
    engine::World world;
    if (!display->InstallRenderer(world, &error)) {
      std::fprintf(stderr, "vorn: cannot draw: %s\n", error.c_str());
      return 1;
    }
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
