#pragma once

#include <glm/glm.hpp>

namespace engine {

// The size of the drawable area in pixels (the window, or the headless stand-in).
class Screen {
 public:
  static int width();
  static int height();
  // Sets the size the game sees; the window backend also resizes its window.
  static void SetResolution(int width, int height);
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  // How far in from each edge (left, bottom, right, top, in pixels) the screen is covered by
  // system bars, a notch or round corners; none on a desktop window. Negative values read as 0.
  static glm::vec4 safeInsets();
  static void SetSafeInsets(glm::vec4 insets);
  // Frame rate the main loop aims at (0 = as fast as vsync allows).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

// Facts about the running program.
class Application {
 public:
  static const char* version();
  static bool isHeadless();
  static void SetHeadless(bool headless);
  // True once a GL context exists (set by the display); drawing systems skip their work otherwise.
  static bool graphicsAvailable();
  static void SetGraphicsAvailable(bool available);
  static void Quit();
};

}  // namespace engine
