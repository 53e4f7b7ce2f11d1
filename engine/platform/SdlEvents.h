#pragma once

// Turning SDL's events into the game's input and application signals. Kept apart from the window
// so that it can be checked with made-up events.

#include <SDL.h>

#include "engine/core/Input.h"

namespace engine {

// Sizes needed to map SDL's window coordinates to the game's screen pixels.
struct WindowMetrics {
  int windowWidth = 1;  // SDL's window coordinates
  int windowHeight = 1;
  int screenWidth = 1;  // Screen::width()/height(): what the game sees
  int screenHeight = 1;
};

enum class AppSignal { None, FocusLost, FocusGained, Minimised, Restored, Resized, Quit };

// Feeds input events into Input and reports what else the event means. Mouse events that SDL
// makes up from touches are dropped (the finger events carry them), and so are touch events made
// up from the mouse, so that no press arrives twice.
AppSignal TranslateEvent(const SDL_Event& event, const WindowMetrics& metrics);

// SDL's key to the game's key; KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdl(SDL_Keycode key);

// Window coordinates (top-left origin) to screen pixels (bottom-left origin, pixel centres).
glm::vec2 WindowToScreen(float x, float y, const WindowMetrics& m);

// Pause and resume from focus and minimising: paused while unfocused or minimised, reported once
// per change.
class PauseTracker {
 public:
  // The new pause state when it changed, else -1.
  int OnSignal(AppSignal signal);
  bool paused() const { return !focused_ || minimised_; }

 private:
  bool focused_ = true;
  bool minimised_ = false;
};

}  // namespace engine
