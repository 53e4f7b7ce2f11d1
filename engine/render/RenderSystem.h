#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int shadows = 0;
  int particles = 0;
};

// The 3D renderer: draws what the main camera sees, during the frame's Render step, into a
// target of Screen::width() x Screen::height(), multisampled as the settings ask. Systems that draw
// later in the frame (the canvas) draw into the same target. Needs a current GL 3.3 / GLES 3.0
// context.
class RenderSystem : public WorldSystem {
 public:
  // Draws before the canvas, which uses a higher order.
  static constexpr int kOrder = 1000;

  RenderSystem();
  ~RenderSystem() override;
  int order() const override { return kOrder; }
  void Render() override;

  // Compiles the shaders and makes the GL objects; false with the reason (logged too).
  bool Initialise(std::string* error);
  bool initialised() const;

  // Resolves the frame and copies it to the window's framebuffer (0), scaled to its size.
  void PresentTo(int windowWidth, int windowHeight);
  // Fills the window's framebuffer with one colour (what the window shows before any frame).
  void ClearWindow(int windowWidth, int windowHeight, glm::vec4 color);
  // The last rendered frame, RGBA, rows from the top; false when nothing was rendered.
  bool ReadFrame(int& width, int& height, std::vector<std::uint8_t>& rgba);

  const RenderStats& stats() const { return stats_; }
  // Samples of the frame target for the setting "graphics.msaa" ("off", "2x", "4x", "auto")
  // on the named GL renderer: "auto" (or anything else) is off on a software renderer, 4x on a
  // GPU.
  static int SamplesFor(std::string_view setting, std::string_view renderer);
  int samples() const;
  const DrawList& lastDrawList() const { return list_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  DrawList list_;
  RenderStats stats_;
};

}  // namespace engine
