#pragma once

// SDL is opened the first time a window or the speakers are wanted, not linked into the
// program: a headless run never maps it nor the few dozen libraries it pulls in (window
// systems, sound servers, codecs), which were most of its start-up. Include this in place of
// <SDL.h>; calls read as before and go through the functions found when SDL was opened.
#include <string>

#include <SDL.h>

namespace engine::sdl {

// Opens SDL once a process; false with the reason when it cannot be had. Call before any SDL
// function.
bool Load(std::string* error);

}  // namespace engine::sdl

#ifndef __EMSCRIPTEN__  // the web build links SDL in

// Every SDL function the platform layer calls. A call to one that is missing here does not
// link (SDL is not linked in): add it to this list and to the names below.
#define VORN_SDL_FUNCTIONS(X)  \
  X(SDL_Init)                  \
  X(SDL_InitSubSystem)         \
  X(SDL_QuitSubSystem)         \
  X(SDL_Quit)                  \
  X(SDL_GetError)              \
  X(SDL_SetHint)               \
  X(SDL_CreateWindow)          \
  X(SDL_DestroyWindow)         \
  X(SDL_GetWindowSize)         \
  X(SDL_SetWindowSize)         \
  X(SDL_PollEvent)             \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetCurrentAudioDriver) \
  X(SDL_GL_SetAttribute)       \
  X(SDL_GL_ResetAttributes)    \
  X(SDL_GL_CreateContext)      \
  X(SDL_GL_DeleteContext)      \
  X(SDL_GL_MakeCurrent)        \
  X(SDL_GL_SetSwapInterval)    \
  X(SDL_GL_GetDrawableSize)    \
  X(SDL_GL_SwapWindow)         \
  X(SDL_OpenAudioDevice)       \
  X(SDL_CloseAudioDevice)      \
  X(SDL_PauseAudioDevice)

namespace engine::sdl {
#define VORN_SDL_DECLARE(name) extern decltype(&::name) name;
VORN_SDL_FUNCTIONS(VORN_SDL_DECLARE)
#undef VORN_SDL_DECLARE
}  // namespace engine::sdl

#ifndef VORN_SDL_LIBRARY_SOURCE
#define SDL_Init ::engine::sdl::SDL_Init
#define SDL_InitSubSystem ::engine::sdl::SDL_InitSubSystem
#define SDL_QuitSubSystem ::engine::sdl::SDL_QuitSubSystem
#define SDL_Quit ::engine::sdl::SDL_Quit
#define SDL_GetError ::engine::sdl::SDL_GetError
#define SDL_SetHint ::engine::sdl::SDL_SetHint
#define SDL_CreateWindow ::engine::sdl::SDL_CreateWindow
#define SDL_DestroyWindow ::engine::sdl::SDL_DestroyWindow
#define SDL_GetWindowSize ::engine::sdl::SDL_GetWindowSize
#define SDL_SetWindowSize ::engine::sdl::SDL_SetWindowSize
#define SDL_PollEvent ::engine::sdl::SDL_PollEvent
#define SDL_GetCurrentVideoDriver ::engine::sdl::SDL_GetCurrentVideoDriver
#define SDL_GetCurrentAudioDriver ::engine::sdl::SDL_GetCurrentAudioDriver
#define SDL_GL_SetAttribute ::engine::sdl::SDL_GL_SetAttribute
#define SDL_GL_ResetAttributes ::engine::sdl::SDL_GL_ResetAttributes
#define SDL_GL_CreateContext ::engine::sdl::SDL_GL_CreateContext
#define SDL_GL_DeleteContext ::engine::sdl::SDL_GL_DeleteContext
#define SDL_GL_MakeCurrent ::engine::sdl::SDL_GL_MakeCurrent
#define SDL_GL_SetSwapInterval ::engine::sdl::SDL_GL_SetSwapInterval
#define SDL_GL_GetDrawableSize ::engine::sdl::SDL_GL_GetDrawableSize
#define SDL_GL_SwapWindow ::engine::sdl::SDL_GL_SwapWindow
#define SDL_OpenAudioDevice ::engine::sdl::SDL_OpenAudioDevice
#define SDL_CloseAudioDevice ::engine::sdl::SDL_CloseAudioDevice
#define SDL_PauseAudioDevice ::engine::sdl::SDL_PauseAudioDevice
#endif

#endif  // __EMSCRIPTEN__
