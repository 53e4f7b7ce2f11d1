#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/Graphic.h"

namespace engine {

// Draws UI meshes in screen pixels with one shader, batching neighbours that share a texture.
// Only used while a GL context exists.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Starts a frame of the given size; false when the shader could not be built.
  bool Begin(int width, int height);
  // Queues a mesh whose local coordinates toScreen maps to pixels, its colours times alpha.
  void Draw(const UiMesh& mesh, const glm::mat4& toScreen, float alpha);
  // Draws everything queued.
  void End();

 private:
  struct Batch {
    std::uint32_t texture = 0;
    bool distanceField = false;
    float threshold = 0.5f;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  struct FontTexture {
    std::uint32_t id = 0;
    std::uint64_t version = 0;
  };
  std::uint32_t TextureFor(const UiMesh& mesh);

  bool ready_ = false;
  bool failed_ = false;
  struct Gl;
  Gl* gl_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<float> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Batch> batches_;
  std::unordered_map<std::uint64_t, std::uint32_t> spriteTextures_;
  std::unordered_map<const void*, FontTexture> fontTextures_;
};

}  // namespace engine
