/*
 * Draws one frame with OpenGL from a draw list and hands it on to a window or to memory.
 * Initialise must succeed first; until then the drawing and reading calls do nothing. Render fills
 * an offscreen target in a fixed order: opaque items, sky, blob shadows, transparent items,
 * particles. Meshes and textures are copied to the GPU on first use, refreshed when their version
 * changes and freed after going unused for a while. PresentTo and ReadFrame resolve the target
 * when they are called, so whatever was drawn into it after Render is included.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShader.h"
#include "engine/render/Light.h"

namespace engine {
namespace {

// Each instance brings its placement and colour; a run of items sharing a mesh and a material's
// state is one draw.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
  vNormal = aNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// The normal is normalised again because interpolation and the normal matrix can change its
// length. A surface facing the light squarely gets d = 1 and so ambient plus the full light
// colour; one edge-on or turned away gets d = 0 and keeps ambient alone. Alpha is not lit.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = c;
}
)";

// The sky: one triangle that covers the screen, made from the vertex number alone, on the far
// plane, drawn after the opaque things so that it fills only what they leave uncovered.
const char* kSkyVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// vUv.y runs from 0 at the bottom of the screen to 1 at the top, so the colours blend by screen
// height and do not follow the camera's tilt.
const char* kSkyFragment = R"(
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vUv.y, 0.0, 1.0)), 1.0); }
)";

// Reads neither vUv nor vColor: how strongly the colour shows is decided by the blend function,
// from the alpha already in the frame.
const char* kShadowTintFragment = R"(
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() { fragColor = vec4(uShadowColor, 1.0); }
)";

// Shared by the tint, blob and particle programs. Its three inputs match the attributes Initialise
// sets up for the streaming vertex array, and positions are already in world space, so there is no
// model matrix.
const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Blob shadows write only their light (one less their darkness) into the alpha channel, which is
// opaque before them, keeping the darkest where blobs overlap; the same quads then darken the
// picture by it and put alpha back, so that only the blobs' own pixels are touched.
const char* kBlobFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = min(length(vUv * 2.0 - 1.0), 1.0);
  float a = vColor.a * (1.0 - r * r * (3.0 - 2.0 * r));
  fragColor = vec4(0.0, 0.0, 0.0, 1.0 - a);
}
)";

// With the lit shader's formula but no lighting: the vertex colour multiplies the texture, and the
// resulting alpha feeds the blend function.
const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// What each instance of a lit draw carries, attributes 3 to 10 of the lit program.
struct Instance {
  // Fills locations 3 to 6, one per column.
  glm::mat4 model;
  // Fills locations 7 to 9; three tightly packed vec3 columns, which PointInstances steps through
  // by sizeof(glm::vec3).
  glm::mat3 normalMatrix;
  // Carried per instance so that items differing only in colour can share a draw.
  glm::vec4 color;
};
// 16 + 9 + 4 floats make 29, or 116 bytes. Padding would waste upload space and means the layout
// is no longer the one expected here.
static_assert(sizeof(Instance) == 29 * sizeof(float), "instances are packed floats");
// First locations of the three inputs; they must agree with the layout numbers in kLitVertex. A
// matrix takes one location per column, hence the gaps.
constexpr GLuint kModelAttribute = 3, kNormalAttribute = 7, kColorAttribute = 10;

// The GPU copy of one mesh. version tells which state of the mesh was uploaded, lastFrame when it
// was last asked for, and vao == 0 that nothing has been made yet.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t version = 0;
  std::uint64_t lastFrame = 0;
};

// The GPU copy of one texture, with version and lastFrame used as in GpuMesh.
struct GpuTexture {
  GLuint tex = 0;
  std::uint64_t version = 0;
  std::uint64_t lastFrame = 0;
};

// How long an unused GPU copy is kept before it is freed.
constexpr std::uint64_t kEvictFrames = 300;

}  // namespace

// Owns the GL objects and the caches behind RenderSystem. The handles start at 0, meaning not
// made, and the destructor deletes them, so the GL context must still be current when it runs.
struct RenderSystem::Impl {
  bool ok = false;
  gl::ShaderProgram lit, sky, tint, blob, particle;
  GLuint emptyVao = 0;
  // Streaming geometry for blobs and particles: ParticleVertex layout, quads by a shared index.
  GLuint streamVao = 0, streamVbo = 0, quadIbo = 0;
  // Quads that quadIbo has indices for; it only grows.
  size_t quadCapacity = 0;
  // Every instance of the frame's lit draws, uploaded once a frame.
  GLuint instanceVbo = 0;
  // Kept between frames so that its memory is reused.
  std::vector<Instance> instances;
  // Both caches are keyed by the engine object's id and hold no reference to the object itself;
  // stale entries go by age, in Evict.
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  // Drawn for particle batches whose material has no texture.
  std::shared_ptr<Texture> softDisc;
  std::uint64_t frame = 0;

  // Frame target
  GLuint msFbo = 0, msColor = 0, msDepth = 0, resolveFbo = 0, resolveColor = 0;
  // Size and sample count of the present target; the size is 0x0 while there is none.
  int width = 0, height = 0, samples = 0;
  // Cached answer of WantedSamples; -1 forces the first call to work it out.
  int wantedSamples = -1;
  unsigned settingsRevision = 0;
  // Set once a frame has been drawn, so that PresentTo and ReadFrame do not hand out an empty
  // target.
  bool rendered = false;

  ~Impl() {
    for (auto& [id, m] : meshes) FreeMesh(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
    FreeTarget();
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (streamVao) glDeleteVertexArrays(1, &streamVao);
    if (streamVbo) glDeleteBuffers(1, &streamVbo);
    if (quadIbo) glDeleteBuffers(1, &quadIbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
  }

  // GL ignores the name 0 in these calls, so a partly made entry can be passed too.
  static void FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // Clears the handles and the size as well, so it can be called twice and the next EnsureTarget
  // builds afresh.
  void FreeTarget() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    GLuint rbs[] = {msColor, msDepth, resolveColor};
    for (GLuint rb : rbs)
      if (rb) glDeleteRenderbuffers(1, &rb);
    msFbo = resolveFbo = msColor = msDepth = resolveColor = 0;
    width = height = 0;
  }

  // Makes the offscreen target, or keeps it while size and sample count are unchanged. Two
  // framebuffers are built: the one drawn into, with colour and depth-stencil, and a
  // single-sampled colour one for Resolve to copy into. On failure both are freed.
  bool EnsureTarget(int w, int h) {
    const int wanted = WantedSamples();
    if (w == width && h == height && msFbo && wanted == samples) return true;
    FreeTarget();
    samples = wanted;
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    // With samples at 0 this gives ordinary single-sampled storage, so one path serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msDepth);
    const GLenum msStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glGenFramebuffers(1, &resolveFbo);
    glGenRenderbuffers(1, &resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    const GLenum resolveStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (msStatus != GL_FRAMEBUFFER_COMPLETE || resolveStatus != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Renderer: the " + std::to_string(w) + "x" + std::to_string(h) +
                 " frame target is incomplete (" + std::to_string(msStatus) + ", " +
                 std::to_string(resolveStatus) + ")");
      FreeTarget();
      return false;
    }
    // Stored only after both framebuffers proved complete; after a failure the size stays 0x0 and
    // the next frame tries again.
    width = w;
    height = h;
    return true;
  }

  // Multisampling from the setting "graphics.msaa": "off", "2x", "4x", or "auto" (the
  // default): off on a software renderer, where 4x costs about half of a frame, else 4x.
  int WantedSamples() {
    // The setting and the renderer's name are looked up again only when the settings revision
    // moves, since this runs every frame.
    if (settingsRevision == Settings::revision() && wantedSamples >= 0) return wantedSamples;
    settingsRevision = Settings::revision();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped to what the context supports: a wish for 4 where the limit is 2 gives 2.
    wantedSamples = std::clamp(
        RenderSystem::SamplesFor(Settings::GetString("graphics.msaa", "auto"), RendererName()), 0,
        static_cast<int>(maxSamples));
    return wantedSamples;
  }

  static std::string RendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, from which a std::string must not be built; the empty name
    // counts as a hardware renderer in SamplesFor.
    return name ? name : "";
  }

  // The framebuffer that holds the finished frame: the resolved copy when multisampled, else the
  // target itself (a copy would only cost a full-screen pass).
  GLuint Resolve() {
    // No binding is changed on this path, so callers bind the returned framebuffer themselves.
    if (samples == 0) return msFbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Same rectangle on both sides: a multisampled source may be resolved this way but not scaled,
    // which is why PresentTo scales in a second blit.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    return resolveFbo;
  }

  // Returns the mesh's GPU copy, uploading it when it is new or its version has moved. A changed
  // mesh keeps its buffer names and only gets new contents. The reference stays valid while other
  // meshes are added, as unordered_map does not move its elements; only Evict removes entries.
  GpuMesh& MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    if (!g.vao || g.version != mesh.version()) {
      if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
      }
      // Bound before the index buffer, because the vertex array records the element buffer binding
      // and the attribute pointers made from here on.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, uv)));
      // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
      // pointers are left to PointInstances, which must run before each draw.
      for (GLuint a = kModelAttribute; a <= kColorAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      g.count = static_cast<GLsizei>(mesh.indices.size());
      g.version = mesh.version();
    }
    // Stamped on cache hits too; otherwise a mesh in constant use would be evicted.
    g.lastFrame = frame;
    return g;
  }

  // Like MeshFor, but a changed texture is deleted and made anew, so the returned name may differ
  // from one call to the next after an edit and should not be kept.
  GLuint TextureFor(const Texture& t) {
    GpuTexture& g = textures[t.id()];
    if (!g.tex || g.version != t.version()) {
      if (g.tex) glDeleteTextures(1, &g.tex);
      g.tex = gl::CreateTexture(t.width(), t.height(), t.pixels().data(), t.mipmaps,
                                t.wrap == TextureWrap::Repeat, t.filter == TextureFilter::Point);
      g.version = t.version();
    }
    g.lastFrame = frame;
    return g.tex;
  }

  // Sweeps the caches every 60th frame, so a copy goes 301 to 360 frames after its last use. One
  // last used in frame 10 survives the sweep at 300, being 290 old, and is freed at 360. If the
  // object is drawn again later, it is simply uploaded anew.
  void Evict() {
    if (frame % 60 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastFrame > kEvictFrames) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastFrame > kEvictFrames) {
        glDeleteTextures(1, &it->second.tex);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Points the bound mesh's instance attributes at the instances from first on (no base instance
  // in GLES 3.0: the offset does it).
  void PointInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Byte offset into instanceVbo, passed as a pointer as GL wants. With 116-byte instances, the
    // colour of instance 2 starts at 2 * 116 + 100 = 332.
    const auto at = [first](size_t offset) {
      return reinterpret_cast<void*>(first * sizeof(Instance) + offset);
    };
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kNormalAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, normalMatrix) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, color)));
  }

  // Uploads quads (4 vertices each) into the streaming buffer and leaves its VAO bound.
  void StreamQuads(const std::vector<ParticleVertex>& vertices) {
    const size_t quads = vertices.size() / 4;
    glBindVertexArray(streamVao);
    // At least doubles, so that slowly growing counts seldom rebuild the indices: with room for 10
    // quads, a request for 11 makes room for 20. The index pattern is the same for any quads, so
    // old contents never need refreshing for smaller batches.
    if (quads > quadCapacity) {
      quadCapacity = std::max(quads, quadCapacity * 2);
      std::vector<std::uint32_t> idx;
      idx.reserve(quadCapacity * 6);
      for (std::uint32_t q = 0; q < quadCapacity; ++q) {
        // Quad 1 starts at vertex 4 and gets the triangles 4, 5, 6 and 4, 6, 7; the four corners
        // must therefore come in order around the quad.
        const std::uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      // Attaches to streamVao, which has to be bound already.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Orphan the old storage so the driver need not wait for the previous draw.
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
  }
};

// Creates only the holder; buffers and shaders wait for Initialise, which needs a GL context.
RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
RenderSystem::~RenderSystem() = default;

bool RenderSystem::initialised() const {
  return impl_->ok;
}

int RenderSystem::samples() const {
  return impl_->samples;
}

// Turns the setting into a sample count. Anything other than the three exact words, "auto" and
// misspellings included, is decided by the renderer's name: "llvmpipe (LLVM)" gives 0, an unlisted
// name gives 4. The result is not yet limited to what the context can do.
int RenderSystem::SamplesFor(std::string_view setting, std::string_view renderer) {
  if (setting == "off") return 0;
  if (setting == "2x") return 2;
  if (setting == "4x") return 4;
  std::string name(renderer);
  // The names searched for are lower case. The unsigned char parameter matters, as std::tolower is
  // undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
    if (name.find(software) != std::string::npos) return 0;
  return 4;
}

// Checks the context version, builds the shaders and sets up the streaming vertex array. ok is set
// at the very end, so an early return leaves the renderer switched off, and whatever was made by
// then is freed with Impl.
bool RenderSystem::Initialise(std::string* error) {
  Impl& d = *impl_;
  const int version = epoxy_gl_version();
  const bool desktop = epoxy_is_desktop_gl();
  // epoxy gives the version as major * 10 + minor, so 33 is 3.3.
  if ((desktop && version < 33) || (!desktop && version < 30)) {
    const std::string why = std::string("the GL context offers ") +
                            (desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) +
                            "." + std::to_string(version % 10) +
                            "; the renderer needs OpenGL 3.3 or OpenGL ES 3.0";
    Log::Error("Renderer: " + why);
    if (error) *error = why;
    return false;
  }
  std::string why;
  if (!d.lit.Build("lit", kLitVertex, kLitFragment, &why) ||
      !d.sky.Build("sky", kSkyVertex, kSkyFragment, &why) ||
      !d.tint.Build("shadow tint", kBlobVertex, kShadowTintFragment, &why) ||
      !d.blob.Build("blob shadow", kBlobVertex, kBlobFragment, &why) ||
      !d.particle.Build("particle", kBlobVertex, kParticleFragment, &why)) {
    if (error) *error = "a shader failed: " + why;
    return false;
  }
  // A vertex array with no attributes: the sky needs none, but a core profile refuses to draw
  // without one bound.
  glGenVertexArrays(1, &d.emptyVao);
  glGenVertexArrays(1, &d.streamVao);
  glGenBuffers(1, &d.streamVbo);
  glGenBuffers(1, &d.quadIbo);
  glGenBuffers(1, &d.instanceVbo);
  // The pointers set below remember streamVbo by name, so StreamQuads can replace the buffer's
  // storage without setting them again.
  glBindVertexArray(d.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  // Unbound so that later element buffer bindings cannot alter streamVao.
  glBindVertexArray(0);
  d.softDisc = Texture::SoftDisc(64);
  const std::string errors = gl::DrainErrors();
  if (!errors.empty()) {
    Log::Error("Renderer: setting up raised " + errors);
    if (error) *error = "setting up the renderer raised " + errors;
    return false;
  }
  d.ok = true;
  return true;
}

// Draws the current scene into the offscreen target, which stays bound afterwards. Each pass sets
// the state it depends on, so when changing one, check what the passes after it rely on.
void RenderSystem::Render() {
  Impl& d = *impl_;
  if (!d.ok || !Application::graphicsAvailable()) return;
  // Counted before any mesh or texture is fetched, since it is the stamp that Evict measures age
  // by.
  ++d.frame;
  if (!d.EnsureTarget(Screen::width(), Screen::height())) return;
  BuildDrawList(Camera::main(), list_);
  const DrawList& L = list_;
  stats_ = {};
  stats_.culled = L.culled;

  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
  glViewport(0, 0, d.width, d.height);
  // Clearing obeys the scissor and the write masks, so leftovers from other drawing must be reset
  // before glClear.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // Alpha starts at 1 because the shadow pass reads it as the light left on each pixel.
  glClearColor(L.clearColor.r, L.clearColor.g, L.clearColor.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  // Less-or-equal rather than less: the sky lies at depth 1, exactly the cleared value, and would
  // otherwise fail everywhere.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view flips z (our forward is +z, GL's eye looks down -z), which mirrors the picture: a
  // triangle wound counter-clockwise in the world shows clockwise on screen.
  const GLenum frontNormal = GL_CW, frontMirrored = GL_CCW;

  // The frame's instances, opaque then transparent, in the order they are drawn.
  d.instances.clear();
  d.instances.reserve(L.opaque.size() + L.transparent.size());
  // Opaque item i lands at index i and transparent item i at L.opaque.size() + i; the
  // firstInstance arguments of drawItems rest on this.
  for (const auto* items : {&L.opaque, &L.transparent})
    for (const DrawItem& it : *items)
      d.instances.push_back({it.model, it.normalMatrix, it.material->color});
  if (!d.instances.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    const auto bytes = static_cast<GLsizeiptr>(d.instances.size() * sizeof(Instance));
    // Fresh storage each frame, so that the upload need not wait for draws still reading the old
    // one.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, d.instances.data());
  }

  d.lit.Use();
  d.lit.Set("uViewProjection", L.viewProjection);
  d.lit.Set("uLightDirection", L.lightDirection);
  d.lit.Set("uLightColor", L.lightColor);
  d.lit.Set("uAmbient", L.ambient);
  d.lit.Set("uTexture", 0);
  const std::shared_ptr<const Texture> white = Texture::White();
  // Runs of items that draw together become one instanced draw each.
  auto drawItems = [&](const std::vector<DrawItem>& items, size_t firstInstance) {
    // Tracked within one call only. The sky and shadow passes bind other vertex arrays and blend
    // functions in between, so the transparent call must start from nothing.
    const Mesh* boundMesh = nullptr;
    const Material* boundMaterial = nullptr;
    GLsizei count = 0;
    // Each round draws the run from i up to, but not including, end. Only neighbours are merged,
    // which keeps the list's order, and with it the transparent items' blending.
    for (size_t i = 0; i < items.size();) {
      const DrawItem& it = items[i];
      size_t end = i + 1;
      while (end < items.size() && DrawsTogether(it, items[end])) ++end;
      if (it.mesh != boundMesh) {
        GpuMesh& g = d.MeshFor(*it.mesh);
        glBindVertexArray(g.vao);
        count = g.count;
        boundMesh = it.mesh;
      }
      // Colour is left out of the comparison because it comes with the instance; the remaining
      // look is in uniforms, the texture and the blend function.
      if (!boundMaterial || !SameLookButColour(*boundMaterial, *it.material)) {
        const Material& m = *it.material;
        d.lit.Set("uLit", m.lit ? 1 : 0);
        // Packed as the vertex shader unpacks it: scale in xy, offset in zw.
        d.lit.Set("uUvTransform", glm::vec4(m.mainTextureScale, m.mainTextureOffset));
        glBindTexture(GL_TEXTURE_2D, d.TextureFor(m.mainTexture ? *m.mainTexture : *white));
        // For a source of 0.8 with alpha 0.5 over 0.4, additive gives 0.4 + 0.4 = 0.8 and the
        // other 0.4 + 0.2 = 0.6. The last two factors leave the frame's alpha as it was. During
        // the opaque pass blending is off and this has no effect.
        if (m.blendMode == BlendMode::Additive)
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        boundMaterial = it.material;
      }
      // A mirrored model matrix reverses the winding, so the front face is swapped to keep culling
      // the back. One setting serves the whole run.
      glFrontFace(it.mirrored ? frontMirrored : frontNormal);
      // Writes into the bound vertex array, so it must follow the mesh binding above.
      d.PointInstances(firstInstance + i);
      const auto n = static_cast<GLsizei>(end - i);
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, n);
      ++stats_.drawCalls;
      // A mesh of 36 indices drawn 5 times counts as 36 / 3 * 5 = 60 triangles.
      stats_.triangles += count / 3 * n;
      i = end;
    }
  };
  // The frame stays opaque: what an opaque surface says of its alpha is not kept.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  drawItems(L.opaque, 0);
  if (L.hasCamera && L.skyGradient) {
    // Culling is off so the triangle's winding does not matter, and depth writes are off since the
    // sky has nothing to hide.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    d.sky.Use();
    d.sky.Set("uTop", L.skyTop);
    d.sky.Set("uBottom", L.skyBottom);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
  }
  // The shadow pass needs alpha writable again.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  if (!L.shadows.empty()) {
    std::vector<ParticleVertex> quads;
    quads.reserve(L.shadows.size() * 4);
    for (const ShadowBlob& s : L.shadows) {
      // Lifted slightly so the blob does not share its depth with the ground under it.
      const glm::vec3 c = s.center + glm::vec3(0.0f, 0.002f, 0.0f);
      // Only the opacity is used: the blob shader takes vColor.a, and the tint shader has its
      // colour from a uniform.
      const glm::vec4 col(0.0f, 0.0f, 0.0f, s.opacity);
      quads.push_back({c + glm::vec3(-s.radius, 0, -s.radius), {0, 0}, col});
      quads.push_back({c + glm::vec3(s.radius, 0, -s.radius), {1, 0}, col});
      quads.push_back({c + glm::vec3(s.radius, 0, s.radius), {1, 1}, col});
      quads.push_back({c + glm::vec3(-s.radius, 0, s.radius), {0, 1}, col});
    }
    const auto indices = static_cast<GLsizei>(L.shadows.size() * 6);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the quads towards the viewer in the depth test, beyond the small lift,
    // which alone can be lost to depth precision at a distance.
    glPolygonOffset(-1.0f, -4.0f);
    glEnable(GL_BLEND);
    // The light left under the blobs goes into alpha, the darkest blob wins where they overlap.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBlendEquation(GL_MIN);
    // GL_MIN ignores the factors. Where blobs of darkness 0.3 and 0.5 overlap, alpha goes from 1
    // to the smaller of 0.7 and 0.5, which is 0.5.
    glBlendFunc(GL_ONE, GL_ONE);
    d.blob.Use();
    d.blob.Set("uViewProjection", L.viewProjection);
    d.StreamQuads(quads);
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr);
    // Over the same quads: darken by it and make alpha opaque again, so that a pixel under two
    // blobs is darkened once.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    // With 0.5 in alpha, the pixel becomes half shadow colour and half its old colour, and alpha
    // returns to 1. A second quad over it then finds factors 0 and 1 and changes nothing.
    glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ONE, GL_ZERO);
    d.tint.Use();
    d.tint.Set("uViewProjection", L.viewProjection);
    d.tint.Set("uShadowColor", L.shadowColor);
    // Draws the quads StreamQuads left bound, under the same polygon offset, so both passes touch
    // the same pixels.
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    stats_.drawCalls += 2;
    stats_.shadows = static_cast<int>(L.shadows.size());
  }

  if (!L.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Still tested against the opaque depth, but not written, so one transparent surface does not
    // cut away another drawn after it.
    glDepthMask(GL_FALSE);
    // Another program may be in use by now; the uniforms set earlier are kept by the lit program
    // itself.
    d.lit.Use();
    drawItems(L.transparent, L.opaque.size());
  }

  if (!L.particles.empty()) {
    // Particle quads are shown from both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glDepthMask(GL_FALSE);
    d.particle.Use();
    d.particle.Set("uViewProjection", L.viewProjection);
    d.particle.Set("uTexture", 0);
    for (const ParticleBatch& b : L.particles) {
      const Texture* tex =
          b.material && b.material->mainTexture ? b.material->mainTexture.get() : d.softDisc.get();
      glBindTexture(GL_TEXTURE_2D, d.TextureFor(*tex));
      if (b.blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      // Replaces the previous batch's vertices, so every batch has to be drawn before the next is
      // streamed.
      d.StreamQuads(b.vertices);
      // Four vertices become six indices: 8 vertices, or two quads, give 12.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertices.size() / 4 * 6), GL_UNSIGNED_INT,
                     nullptr);
      ++stats_.drawCalls;
      stats_.particles += static_cast<int>(b.vertices.size() / 4);
    }
  }

  // Leave a plain state for whoever draws next (the canvas).
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
  d.rendered = true;
  // Comes after the passes, when everything drawn in this frame already carries its stamp.
  d.Evict();
  const std::string errors = gl::DrainErrors();
  if (!errors.empty()) {
    // Once per kind of failure is enough to find it; a flood would hide everything else.
    static std::string lastReported;
    if (errors != lastReported) Log::Error("Renderer: drawing the frame raised " + errors);
    lastReported = errors;
  }
}

// Copies the finished frame to the window's framebuffer, stretching it to fill the window: 640x480
// shown at 1280x720 grows 2 times across and 1.5 times down. Does nothing before the first
// rendered frame.
void RenderSystem::PresentTo(int windowWidth, int windowHeight) {
  Impl& d = *impl_;
  if (!d.ok || !d.rendered) return;
  // Resolve runs before this bind takes effect, which matters because it changes the framebuffer
  // bindings itself.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.Resolve());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same = windowWidth == d.width && windowHeight == d.height;
  glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  // Binds the target for reading and drawing again, so that later drawing goes to the frame and
  // not to the window.
  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
}

// Fills the window with one colour without touching the frame. It works before the first Render
// too: msFbo is still 0 then, so the last bind leaves the window bound. The viewport stays at the
// window's size, and Render sets its own.
void RenderSystem::ClearWindow(int windowWidth, int windowHeight, glm::vec4 color) {
  Impl& d = *impl_;
  if (!d.ok) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
}

// Copies the finished frame out as tightly packed RGBA rows, top row first, the layout Picture
// uses. On false the outputs are left as they were.
bool RenderSystem::ReadFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) {
  Impl& d = *impl_;
  if (!d.ok || !d.rendered) return false;
  // glReadPixels cannot read a multisampled framebuffer, so the resolved one is read.
  const GLuint frame = d.Resolve();
  width = d.width;
  height = d.height;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<std::uint8_t> raw(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, d.msFbo);
  // GL reads bottom row first; pictures start at the top.
  rgba.resize(raw.size());
  // With a height of 3, output row 0 comes from raw row 2, row 1 from 1 and row 2 from 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<size_t>(y) * row);
  return true;
}

}  // namespace engine
