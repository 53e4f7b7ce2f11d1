// The windowed run in the browser: the same frame as on the desktop, driven by the page's
// animation frames instead of a loop of our own (a page that never returns to the browser
// freezes). Built instead of RunDisplay.cpp in the web build.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Display.h"
#include "engine/core/Screen.h"

namespace vorn_app {
namespace {

// Lives until the page closes: main returns while the browser goes on calling Frame.
struct WebRun {
  RunOptions options;
  std::unique_ptr<engine::Display> display;
  std::unique_ptr<engine::World> world;
  RunClock clock;
  double last = 0.0;
  bool ended = false;
};

void End(WebRun& run) {
  if (run.ended) return;
  run.ended = true;
  emscripten_cancel_main_loop();
  run.world->SendApplicationQuit();
  PrintReport(run.options, run.clock);
  // The page reads this to know the run is over (the browser test waits for it).
  EM_ASM({ Module.vornEnded = true; });
}

void Frame(void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  if (run.ended) return;
  if (ShouldStop(run.options, run.clock)) return End(run);
  const double now = emscripten_get_now() / 1000.0;
  run.display->PumpEvents(*run.world);
  if (run.world->quitRequested()) return End(run);
  if (run.display->paused()) {
    run.last = now;  // the clock starts afresh on return
    return;
  }
  const int fps = engine::Screen::targetFrameRate();
  double dt = run.clock.frames == 0 ? 1.0 / (fps > 0 ? fps : 60) : now - run.last;
  run.last = now;
  run.world->RunFrame(dt);
  ++run.clock.frames;
  run.clock.wallSeconds += dt;
  run.display->Present();
}

}  // namespace

int RunWithDisplay(const RunOptions& o) {
  auto* run = new WebRun{};
  run->options = o;
  engine::DisplayOptions d;
  d.width = o.windowWidth;
  d.height = o.windowHeight;
  d.vsync = true;
  d.reportPause = true;
  std::string error;
  run->display = engine::Display::Open(d, &error);
  if (!run->display) {
    std::fprintf(stderr, "vorn: cannot draw in this page: %s\n", error.c_str());
    EM_ASM(
        {
          if (Module.vornFailed) Module.vornFailed(UTF8ToString($0));
        },
        error.c_str());
    return 1;
  }
  run->world = std::make_unique<engine::World>();
  if (!run->display->InstallRenderer(*run->world, &error)) {
    std::fprintf(stderr, "vorn: cannot draw: %s\n", error.c_str());
    return 1;
  }
  if (!engine::SceneManager::LoadSceneImmediate(o.scene)) return 2;
  run->last = emscripten_get_now() / 1000.0;
  // 0: the browser's own frame rate (its vsync); false: main returns and the page goes on.
  emscripten_set_main_loop_arg(Frame, run, 0, false);
  return 0;
}

}  // namespace vorn_app
