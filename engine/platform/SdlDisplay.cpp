// The window backend: SDL2 for the window, the GL context and events.
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/platform/detail/SdlLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Display.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The leak checker names the library an allocation came from, so that the GL driver's own
// leftovers can be told apart from ours (tests/lsan.supp). SDL unloads the driver when it
// quits, and the checker, which runs at exit, then has no name for them. Keep every library that
// is loaded now mapped until the process ends.
void KeepLoadedLibrariesMapped() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names)
    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepLoadedLibrariesMapped() {}
#endif

// SDL may be started and stopped more than once in a process (tests open several displays).
class SdlDisplay final : public Display {
 public:
  SdlDisplay(SDL_Window* window, SDL_GLContext context, const DisplayOptions& options)
      : window_(window), context_(context), options_(options) {
    SyncScreenToWindow();
    Application::SetGraphicsAvailable(true);
  }

  ~SdlDisplay() override {
    Application::SetGraphicsAvailable(false);
    KeepLoadedLibrariesMapped();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void PumpEvents(World& world) override {
    // A size the game set since the last frame resizes the window.
    if (Screen::width() != screenW_ || Screen::height() != screenH_) {
      SDL_SetWindowSize(window_, Screen::width(), Screen::height());
      screenW_ = Screen::width();
      screenH_ = Screen::height();
    }
    WindowMetrics m;
    SDL_GetWindowSize(window_, &m.windowWidth, &m.windowHeight);
    m.screenWidth = Screen::width();
    m.screenHeight = Screen::height();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const AppSignal s = TranslateEvent(e, m);
      switch (s) {
        case AppSignal::Quit:
          world.RequestQuit();
          break;
        case AppSignal::Resized:
          SyncScreenToWindow();
          SDL_GetWindowSize(window_, &m.windowWidth, &m.windowHeight);
          m.screenWidth = Screen::width();
          m.screenHeight = Screen::height();
          break;
        case AppSignal::None:
          break;
        default:
          if (!options_.reportPause) break;
          if (const int p = pause_.OnSignal(s); p >= 0) {
            Log::Info(p == 1 ? "Display: the window went to the background; the game pauses"
                             : "Display: the window is back; the game goes on");
            world.SendApplicationPause(p == 1);
          }
          break;
      }
    }
  }

  bool paused() const override { return pause_.paused(); }

  void Present() override {
    if (renderer_) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(window_, &w, &h);
      renderer_->PresentTo(w, h);
    }
    SDL_GL_SwapWindow(window_);
  }

  void ShowColor(glm::vec4 color) override {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    renderer_->ClearWindow(w, h, color);
    SDL_GL_SwapWindow(window_);
  }

  bool SaveScreenshot(const std::string& path, std::string* error) override {
    Picture image;
    if (!renderer_ || !renderer_->ReadFrame(image.width, image.height, image.rgba)) {
      if (error) *error = "cannot write '" + path + "': no frame has been rendered";
      return false;
    }
    // The picture is opaque whatever the frame left in alpha.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return WritePng(path, image, error);
  }

  bool InstallRenderer(World& world, std::string* error) override {
    RenderSystem* r = world.GetSystem<RenderSystem>();
    if (!r) r = world.AddSystem<RenderSystem>();
    if (!r->initialised() && !r->Initialise(error)) return false;
    renderer_ = r;
    return true;
  }

 private:
  void SyncScreenToWindow() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0) Screen::SetResolution(w, h);
    screenW_ = Screen::width();
    screenH_ = Screen::height();
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  DisplayOptions options_;
  RenderSystem* renderer_ = nullptr;
  PauseTracker pause_;
  int screenW_ = 0, screenH_ = 0;
};

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::unique_ptr<AudioDevice> Display::OpenAudioDevice(std::string* error) {
  return OpenSdlAudioDevice(error);
}

bool Display::WindowSystemAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#else
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string* error) {
  if (!sdl::Load(error)) return nullptr;
  auto fail = [&](const std::string& why) -> std::unique_ptr<Display> {
    Log::Error("Display: " + why);
    if (error) *error = why;
    KeepLoadedLibrariesMapped();
    SDL_Quit();
    return nullptr;
  };
#ifndef __EMSCRIPTEN__  // the browser has one video driver, the page's canvas
  if (options.offscreen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    // A real window or nothing: an unreachable display must fail, not quietly draw nowhere.
    // SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, EnvSet("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
#endif
  // One pointer: no touches made from the mouse, and the mouse events made from touches are
  // dropped by the event translation.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Losing focus must not minimise a full-screen window behind our back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("SDL could not start its video") +
                (options.offscreen ? " (offscreen driver)" : "") + ": " + SDL_GetError() +
                (options.offscreen ? ""
                                   : std::string(" (DISPLAY is '") +
                                         (EnvSet("DISPLAY") ? std::getenv("DISPLAY") : "") + "')"));

  struct Attempt {
    int profile, major, minor;
    const char* name;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
  std::string reasons;
  for (const Attempt& a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The frame is drawn into the renderer's own target; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window) {
      reasons += std::string(a.name) + ": no window (" + SDL_GetError() + "); ";
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      reasons += std::string(a.name) + ": " + SDL_GetError() + "; ";
      SDL_DestroyWindow(window);
      continue;
    }
    SDL_GL_MakeCurrent(window, context);
    if (options.vsync) {
      // Adaptive first, plain vsync otherwise; without either the frame cap still holds.
      if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
      SDL_GL_SetSwapInterval(0);
    }
    Log::Info(std::string("Display: ") + a.name + " context through the " +
              SDL_GetCurrentVideoDriver() + " video driver");
    return std::make_unique<SdlDisplay>(window, context, options);
  }
  if (!reasons.empty() && reasons.size() >= 2) reasons.resize(reasons.size() - 2);
  return fail("no OpenGL context could be had (" + reasons + ")");
}

}  // namespace engine
