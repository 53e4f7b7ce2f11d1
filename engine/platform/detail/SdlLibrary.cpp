#define VORN_SDL_LIBRARY_SOURCE
#include "engine/platform/detail/SdlLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace engine::sdl {

#ifdef __EMSCRIPTEN__

bool Load(std::string*) {
  return true;
}

#else

#define VORN_SDL_DEFINE(name) decltype(&::name) name = nullptr;
VORN_SDL_FUNCTIONS(VORN_SDL_DEFINE)
#undef VORN_SDL_DEFINE

namespace {

// Why SDL could not be opened, or empty once it is; worked out once.
const std::string& Open() {
  static const std::string failure = []() -> std::string {
    // Kept for the rest of the process: SDL's threads and callbacks may outlive any one user.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
      const char* why = dlerror();
      return std::string("SDL could not be loaded: ") + (why ? why : "no reason given");
    }
    std::string missing;
#define VORN_SDL_FIND(name)                                          \
  name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    VORN_SDL_FUNCTIONS(VORN_SDL_FIND)
#undef VORN_SDL_FIND
    if (!missing.empty()) return "SDL lacks " + missing;
    return {};
  }();
  return failure;
}

}  // namespace

bool Load(std::string* error) {
  const std::string& failure = Open();
  if (failure.empty()) return true;
  Log::Error(failure);
  if (error) *error = failure;
  return false;
}

#endif

}  // namespace engine::sdl
