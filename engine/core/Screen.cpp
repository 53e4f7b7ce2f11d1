/*
 * Holds one process-wide record of display facts that Screen and Application share; a setter
 * updates the record and does not itself touch a window. Quit is different: it goes to the current
 * world.
 */
#include "engine/core/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 540;
  int height = 960;
  int targetFrameRate = 60;
  glm::vec4 safeInsets{0.0f};
  bool headless = false;
  bool graphics = false;
};
ScreenState& S() {
  static ScreenState state;
  return state;
}
}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
void Screen::SetResolution(int width, int height) {
  // Both sides are checked before either is stored: 800x0 changes nothing, and aspect() never
  // divides by zero.
  if (width <= 0 || height <= 0) {
    Log::Warning("Screen::SetResolution: ignoring a size of " + std::to_string(width) + "x" +
                 std::to_string(height));
    return;
  }
  S().width = width;
  S().height = height;
}
glm::vec4 Screen::safeInsets() {
  return S().safeInsets;
}
void Screen::SetSafeInsets(glm::vec4 insets) {
  // Clamped edge by edge: (-5, 10, 0, 20) is kept as (0, 10, 0, 20).
  S().safeInsets = glm::max(insets, glm::vec4(0.0f));
}
int Screen::targetFrameRate() {
  return S().targetFrameRate;
}
void Screen::SetTargetFrameRate(int fps) {
  S().targetFrameRate = fps < 0 ? 0 : fps;
}

const char* Application::version() {
  return VORN_VERSION;
}
bool Application::isHeadless() {
  return S().headless;
}
void Application::SetHeadless(bool headless) {
  S().headless = headless;
}
bool Application::graphicsAvailable() {
  return S().graphics;
}
void Application::SetGraphicsAvailable(bool available) {
  S().graphics = available;
}
void Application::Quit() {
  // With no world there is nothing to stop, so the call does nothing.
  if (World* w = World::CurrentOrNull()) w->RequestQuit();
}

}  // namespace engine
