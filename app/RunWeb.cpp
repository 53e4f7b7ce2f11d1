// The windowed run in the browser: the same frame as on the desktop, driven by the page's
// animation frames instead of a loop of our own (a page that never returns to the browser
// freezes). Built instead of RunDisplay.cpp in the web build.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Run.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"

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
  bool hidden = false;
};
WebRun* current = nullptr;

void End(WebRun& run) {
  if (run.ended) return;
  run.ended = true;
  emscripten_cancel_main_loop();
  run.world->SendApplicationQuit();
  PrintReport(run.options, run.clock);
  // The page reads this to know the run is over (the browser test waits for it).
  EM_ASM({ Module.vornEnded = true; });
}

// A hidden tab is the game's pause: the profile is saved and time stops. The page stops its
// animation frames while hidden, so this comes from the page's own visibility event.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  const bool hidden = e->hidden != 0;
  if (run.ended || hidden == run.hidden) return EM_FALSE;
  run.hidden = hidden;
  engine::Log::Info(hidden ? "Web: the page is hidden; the game pauses"
                           : "Web: the page is shown again; the game goes on");
  run.world->SendApplicationPause(hidden);
  run.last = emscripten_get_now() / 1000.0;
  return EM_FALSE;
}

void Frame(void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  if (run.ended) return;
  if (ShouldStop(run.options, run.clock)) return End(run);
  const double now = emscripten_get_now() / 1000.0;
  run.display->PumpEvents(*run.world);
  if (run.world->quitRequested()) return End(run);
  if (run.hidden || run.display->paused()) {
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

// Points on the page's canvas as fractions of its size from the top left, where a browser's
// touch events are given.
engine::Json FromTopLeft(glm::vec2 screen) {
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  return engine::Json::array({screen.x / w, 1.0f - screen.y / h});
}

}  // namespace

// What the page's tests read: the run's report, where the player's handles and the enemy are,
// and the store's keys. Read-only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorn_probe() {
  static std::string text;
  engine::Json j = engine::Json::object();
  j["report"] = engine::RunReport::fields();
  j["frames"] = current ? current->clock.frames : 0;
  j["seconds"] = current ? current->clock.wallSeconds : 0.0;
  engine::Json handles = engine::Json::array();
  engine::Json enemy = nullptr;
  if (game::UI_Vorn_MainCanvas* d = game::UI_Vorn_MainCanvas::Instance()) {
    for (const auto& m : d->widgets) {
      if (!m || !m->isActiveAndEnabled()) continue;
      handles.push_back({{"name", m->gameObject()->name()},
                         {"at", FromTopLeft(glm::vec2(m->transform()->position()))}});
    }
    const engine::Camera* camera = engine::Camera::main();
    const game::Vorn_DollController* e = d->enemyDollController();
    if (camera && e && e->MyHead)
      enemy = FromTopLeft(
          glm::vec2(camera->WorldToScreenPoint(e->MyHead->gameObject()->transform()->position())));
  }
  j["handles"] = handles;
  j["enemyHead"] = enemy;
  j["store"] = engine::Prefs::HasKey("PlayerData") ? engine::Prefs::GetString("PlayerData") : "";
  text = j.dump();
  return text.c_str();
}

int RunWithDisplay(const RunOptions& o) {
  auto* run = new WebRun{};
  current = run;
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
  emscripten_set_visibilitychange_callback(run, EM_FALSE, OnVisibility);
  // 0: the browser's own frame rate (its vsync); false: main returns and the page goes on.
  emscripten_set_main_loop_arg(Frame, run, 0, false);
  return 0;
}

}  // namespace vorn_app
