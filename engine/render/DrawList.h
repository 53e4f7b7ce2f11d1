#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  glm::mat3 normalMatrix{1.0f};
  float depth = 0.0f;  // along the camera's forward, for sorting
  // A mirroring transform turns the triangles' winding round.
  bool mirrored = false;
};

// One soft shadow lying on a receiver: four corners on the receiver's top.
struct ShadowBlob {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  float opacity = 0.0f;
};

struct ParticleVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// The sprites of one particle system, already turned to face the camera (4 vertices each).
struct ParticleBatch {
  const Material* material = nullptr;  // null: the default soft disc, alpha blended
  BlendMode blend = BlendMode::Transparent;
  float depth = 0.0f;
  std::vector<ParticleVertex> vertices;
};

// Everything one camera sees this frame, worked out on the CPU with no GL calls; the renderer
// only submits it. Pointers are valid until the end of the frame.
struct DrawList {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool hasCamera = false;
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 lightColor{0.0f};                   // zero without a light
  glm::vec3 ambient{0.0f};
  bool skyGradient = false;
  glm::vec4 skyTop{0.0f}, skyBottom{0.0f};
  glm::vec3 shadowColor{0.0f};

  std::vector<DrawItem> opaque;       // runs that draw together (see DrawsTogether) side by side
  std::vector<DrawItem> transparent;  // farthest first
  std::vector<ShadowBlob> shadows;
  std::vector<ParticleBatch> particles;  // farthest first
  int culled = 0;

  void Clear();
};

// Whether two materials look alike but for their colour.
bool SameLookButColour(const Material& a, const Material& b);
// Whether two items can go in one instanced draw: the same mesh, the same winding, and materials
// that differ at most in colour (each instance brings its own).
bool DrawsTogether(const DrawItem& a, const DrawItem& b);

// Fills out with what camera sees of the enabled renderers and particle systems. camera may be
// null: only the clear colour (black) is set.
void BuildDrawList(const Camera* camera, DrawList& out);

}  // namespace engine
