/*
 * Collects UI meshes into one vertex and one index array and draws them with a single shader. A
 * frame runs Begin, then Draw for each mesh, then End: Begin creates the GL objects on first use
 * and empties the queues, Draw transforms vertices on the CPU and extends or opens a batch, and
 * End uploads both arrays and issues one draw call per batch. Textures are made on demand while
 * queueing and kept until the renderer is destroyed.
 */
#include "engine/canvas/UiRenderer.h"

#include <string>

#include "engine/canvas/Font.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlShader.h"

namespace engine {
namespace {

// Maps pixels to clip space with the origin at the lower left: on an 800 pixel wide screen, x =
// 600 becomes 600 / 800 * 2 - 1 = 0.5.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sprites multiply their colours; font atlases hold distances, cut at uThreshold with about a
// pixel of smoothing at any size.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uDistanceField;
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uDistanceField == 1) {
    float d = t.r;
    float w = clamp(fwidth(d) * 0.7, 0.004, 0.25);
    float a = smoothstep(uThreshold - w, uThreshold + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    fragColor = t * vColor;
  }
}
)";

}  // namespace

struct UiRenderer::Gl {
  gl::ShaderProgram program;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint white = 0;
};

UiRenderer::UiRenderer() = default;

// After a failed shader build the names here are still 0, which GL's delete calls ignore.
UiRenderer::~UiRenderer() {
  // Without a context the names are gone with it; deleting them would be an error.
  if (gl_ && Application::graphicsAvailable()) {
    for (auto& [id, tex] : spriteTextures_) glDeleteTextures(1, &tex);
    for (auto& [font, tex] : fontTextures_) glDeleteTextures(1, &tex.id);
    glDeleteTextures(1, &gl_->white);
    glDeleteBuffers(1, &gl_->vbo);
    glDeleteBuffers(1, &gl_->ebo);
    glDeleteVertexArrays(1, &gl_->vao);
  }
  delete gl_;
}

bool UiRenderer::Begin(int width, int height) {
  // A failed build is remembered, so the shader is not compiled again every frame.
  if (failed_) return false;
  if (!ready_) {
    gl_ = new Gl;
    std::string error;
    if (!gl_->program.Build("canvas", kVertex, kFragment, &error)) {
      failed_ = true;
      return false;
    }
    glGenVertexArrays(1, &gl_->vao);
    glGenBuffers(1, &gl_->vbo);
    glGenBuffers(1, &gl_->ebo);
    // The vertex array must be bound first: it stores the element buffer binding, and each
    // attribute pointer records the array buffer bound at that moment.
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ebo);
    // Eight floats a vertex: position 2, uv 2, colour 4. Draw writes them in this order and
    // divides by the same 8.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One white texel lets a mesh without a sprite go through the same shader, since 1 times the
    // vertex colour leaves the colour as it is.
    gl_->white = gl::CreateTexture(1, 1, white, false, false);
    ready_ = true;
  }
  width_ = width;
  height_ = height;
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  return true;
}

std::uint32_t UiRenderer::TextureFor(const UiMesh& mesh) {
  if (mesh.kind == UiTextureKind::FontAtlas) {
    if (!mesh.font) return gl_->white;
    FontTexture& ft = fontTextures_[mesh.font];
    // A changed atlas is uploaded again into the same texture name, so batches already queued with
    // that name still refer to it.
    if (ft.id == 0 || ft.version != mesh.font->atlasVersion()) {
      if (ft.id == 0) glGenTextures(1, &ft.id);
      glBindTexture(GL_TEXTURE_2D, ft.id);
      // Atlas rows are tightly packed single bytes. With the default alignment of 4, GL would read
      // a 510 byte row as 512 and skew the image; the default is put back after the upload.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      const int n = mesh.font->atlasSize();
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE,
                   mesh.font->atlas().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      ft.version = mesh.font->atlasVersion();
    }
    return ft.id;
  }
  if (!mesh.sprite) return gl_->white;
  // Sprites are uploaded on first use and then found by id, without looking at their pixels again.
  auto it = spriteTextures_.find(mesh.sprite->id);
  if (it != spriteTextures_.end()) return it->second;
  const GLuint id = gl::CreateTexture(mesh.sprite->width, mesh.sprite->height,
                                      mesh.sprite->rgba().data(), true, false);
  spriteTextures_[mesh.sprite->id] = id;
  return id;
}

void UiRenderer::Draw(const UiMesh& mesh, const glm::mat4& toScreen, float alpha) {
  if (!ready_ || mesh.indices.empty()) return;
  const std::uint32_t texture = TextureFor(mesh);
  const bool df = mesh.kind == UiTextureKind::FontAtlas;
  // Mesh indices start at 0, so they are shifted by the vertices already queued: after 32 floats,
  // which is 4 vertices, index 0 becomes 4.
  const auto base = static_cast<std::uint32_t>(vertices_.size() / 8);
  for (const UiVertex& v : mesh.vertices) {
    // Transforming here rather than in a uniform lets meshes with different matrices share one
    // batch.
    const glm::vec4 p = toScreen * glm::vec4(v.position, 0.0f, 1.0f);
    vertices_.insert(vertices_.end(), {p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b,
                                       v.color.a * alpha});
  }
  // Only the last batch is compared, which keeps the drawing order: textures A, B, A make three
  // batches, because merging the two As would move one across B.
  if (batches_.empty() || batches_.back().texture != texture ||
      batches_.back().distanceField != df || batches_.back().threshold != mesh.threshold) {
    batches_.push_back(
        {texture, df, mesh.threshold, static_cast<std::uint32_t>(indices_.size()), 0});
  }
  for (std::uint32_t i : mesh.indices) indices_.push_back(base + i);
  batches_.back().count += static_cast<std::uint32_t>(mesh.indices.size());
}

void UiRenderer::End() {
  if (!ready_ || batches_.empty()) return;
  // Queue order alone decides what covers what, so depth testing is off, and depth writes too.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of 1. Drawing alpha 0.5 over an opaque pixel gives 0.5 + 0.5 =
  // 1; with the colour factor it would fall to 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width_, height_);
  gl_->program.Use();
  gl_->program.Set("uScreen", glm::vec2(static_cast<float>(width_), static_cast<float>(height_)));
  gl_->program.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
               vertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
               GL_STREAM_DRAW);
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    gl_->program.Set("uDistanceField", b.distanceField ? 1 : 0);
    gl_->program.Set("uThreshold", b.threshold);
    // With an element buffer bound, the last argument is a byte offset: first = 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first) *
                                                 sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  // Depth clears obey this mask, so leaving it off would stop a later clear from working.
  glDepthMask(GL_TRUE);
  const std::string errors = gl::DrainErrors();
  if (!errors.empty()) {
    // Errors are drained every frame but logged once, so a lasting fault does not flood the log.
    static bool reported = false;
    if (!reported) Log::Error("Canvas drawing: " + errors);
    reported = true;
  }
}

}  // namespace engine
