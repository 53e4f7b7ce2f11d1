#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class AudioDevice;
class World;

struct DisplayOptions {
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  // No window system: draw through SDL's offscreen driver (EGL), e.g. for screenshots.
  bool offscreen = false;
  // Focus loss and minimising pause the application (off for screenshots, which must not depend
  // on what the window manager does).
  bool reportPause = true;
  std::string title = "Vorn";
};

// The window (or offscreen surface) with its OpenGL 3.3 context, and the bridge from the
// platform's events to Input and to the application lifecycle (pause, resume, quit).
class Display {
 public:
  virtual ~Display() = default;
  // Null, with the reason in error, when no window or GL context can be had.
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string* error);
  // True when a window system is reachable (an X or Wayland display is set).
  static bool WindowSystemAvailable();

  // Reads pending platform events into Input and the world (pause/resume/quit, resize).
  virtual void PumpEvents(World& world) = 0;
  // True while the application is paused (unfocused or minimised): the loop runs no frames.
  virtual bool paused() const = 0;
  // Shows the frame that was rendered.
  virtual void Present() = 0;
  // Shows one colour at once, before the first frame is ready.
  virtual void ShowColor(glm::vec4 color) = 0;
  // Writes the current back buffer as a PNG; false with the reason when it cannot.
  virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
  // Installs the drawing systems (3D renderer and friends) into the world; false with the reason
  // when a shader does not compile or the context lacks what the renderer needs.
  virtual bool InstallRenderer(World& world, std::string* error) = 0;
  // The sound card beside the window; null, with the reason, when there is none. It must be
  // closed before the display is.
  virtual std::unique_ptr<AudioDevice> OpenAudioDevice(std::string* error);
};

}  // namespace engine
