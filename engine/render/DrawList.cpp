/*
 * Gathers what one camera needs for a frame into a DrawList. BuildDrawList copies the camera,
 * light and sky settings, collects the boxes of shadow receivers, then goes through the renderers,
 * placing blob shadows, culling with Frustum and filing the rest as opaque or transparent. Opaque
 * items are sorted by StateKey so that those that satisfy DrawsTogether end up side by side;
 * transparent items and particle batches are sorted from back to front. The list holds plain
 * pointers to meshes and materials it does not own.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// A point is in view while x, y and z in clip space lie between -w and w. Adding a row of the
// matrix to the w row, or subtracting it, turns each limit into a world-space plane that is
// positive on the inside. Dividing by the normal's length makes the result a true distance, which
// can be compared with a radius.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);  // rows of m
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Errs towards keeping: a sphere near a corner can pass though it misses the view, but one that
  // reaches into the view is not rejected.
  bool Outside(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), center) + p.w < -radius) return true;
    return false;
  }
};

struct Receiver {
  glm::vec3 min, max;
};

// The material's state apart from its colour, in an order for sorting.
auto StateKey(const Material& m) {
  // Textures are compared by address, so two separate textures with equal pixels count as
  // different states.
  return std::make_tuple(reinterpret_cast<std::uintptr_t>(m.mainTexture.get()), m.lit,
                         static_cast<int>(m.blendMode), m.mainTextureScale.x, m.mainTextureScale.y,
                         m.mainTextureOffset.x, m.mainTextureOffset.y);
}

}  // namespace

bool SameLookButColour(const Material& a, const Material& b) {
  return &a == &b || StateKey(a) == StateKey(b);
}

bool DrawsTogether(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.mirrored == b.mirrored &&
         SameLookButColour(*a.material, *b.material);
}

// Camera, light and sky fields keep their last values, so hasCamera must be checked before they
// are used.
void DrawList::Clear() {
  opaque.clear();
  transparent.clear();
  shadows.clear();
  for (auto& b : particles) b.vertices.clear();
  particles.clear();
  culled = 0;
  hasCamera = false;
}

void BuildDrawList(const Camera* camera, DrawList& out) {
  out.Clear();
  out.clearColor = glm::vec4(0, 0, 0, 1);
  if (!camera) return;
  out.hasCamera = true;
  const RenderSettings& rs = RenderSettings::current();
  out.view = camera->viewMatrix();
  out.projection = camera->projectionMatrix();
  out.viewProjection = out.projection * out.view;
  const Transform* camT = camera->transform();
  out.cameraPosition = camT->position();
  const glm::vec3 camForward = camT->forward();
  out.clearColor = camera->backgroundColor;
  out.ambient = rs.ambientLight;
  out.skyGradient = rs.skyGradient;
  out.skyTop = rs.skyTop;
  out.skyBottom = rs.skyBottom;
  out.shadowColor = rs.shadowColor;
  if (Light* light = Light::main()) {
    out.lightDirection = glm::normalize(light->direction());
    out.lightColor = light->color * light->intensity;
  } else {
    out.lightColor = glm::vec3(0.0f);
  }

  const Frustum frustum(out.viewProjection);
  const auto& renderers = MeshRenderer::enabledRenderers();
  // Collected in full before the main loop, since a caster may come earlier in the list than the
  // receiver beneath it.
  std::vector<Receiver> receivers;
  for (const MeshRenderer* r : renderers)
    if (r->receiveShadows && r->mesh) {
      const Bounds b = r->worldBounds();
      receivers.push_back({b.min(), b.max()});
    }

  for (const MeshRenderer* r : renderers) {
    if (!r->mesh || !r->material || r->mesh->indices.empty()) continue;
    const glm::mat4& model = r->transform()->localToWorldMatrix();
    const Bounds wb = r->mesh->bounds().Transformed(model);

    // Done before culling because an object out of view can still have its shadow in view.
    // Renderers that receive shadows throw none here, which keeps a floor from shadowing itself.
    if (r->castShadows && !r->receiveShadows && !receivers.empty()) {
      const glm::vec3 lo = wb.min();
      // The highest receiver top under the caster's centre that the caster is above.
      const Receiver* best = nullptr;
      for (const Receiver& rc : receivers) {
        // Only the caster's centre is tested, so an object overhanging an edge gets a whole blob
        // or none.
        if (wb.center.x < rc.min.x || wb.center.x > rc.max.x || wb.center.z < rc.min.z ||
            wb.center.z > rc.max.z)
          continue;
        // The centre is compared rather than the bottom, so an object slightly sunk into the floor
        // still finds it; its height is then clamped to 0.
        if (wb.center.y < rc.max.y) continue;
        if (!best || rc.max.y > best->max.y) best = &rc;
      }
      if (best) {
        const float height = std::max(0.0f, lo.y - best->max.y);
        // With a fade height of 4 and the caster's bottom 1 above the receiver, fade is 0.75 and
        // the radius grows by a factor of 1.25. The lower limit on the divisor covers a fade
        // height of zero.
        const float fade =
            1.0f - std::clamp(height / std::max(1e-3f, rs.shadowFadeHeight), 0.0f, 1.0f);
        const float footprint = std::max(wb.extents.x, wb.extents.z);
        if (fade > 0 && footprint > 0) {
          // Higher objects throw wider, fainter blobs.
          out.shadows.push_back({glm::vec3(wb.center.x, best->max.y, wb.center.z),
                                 footprint * rs.shadowSpread * (1.0f + 0.25f * height),
                                 rs.shadowStrength * fade});
        }
      }
    }

    // The length of the half extents is the radius of the sphere round the whole box.
    if (frustum.Outside(wb.center, glm::length(wb.extents))) {
      ++out.culled;
      continue;
    }
    DrawItem item;
    item.mesh = r->mesh.get();
    item.material = r->material.get();
    item.model = model;
    const glm::mat3 m3(model);
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale, where the
    // model matrix itself would tilt them.
    item.normalMatrix = glm::transpose(glm::inverse(m3));
    // Scaling by (-1, 1, 1) gives a negative determinant and reversed winding; mirroring two axes
    // cancels out.
    item.mirrored = glm::determinant(m3) < 0;
    item.depth = glm::dot(wb.center - out.cameraPosition, camForward);
    if (r->material->blendMode == BlendMode::Opaque)
      out.opaque.push_back(item);
    else
      out.transparent.push_back(item);
  }
  // What can be drawn together comes together: same mesh, then the material's state, then the
  // winding; the material itself last, so that a frame's order does not depend on chance.
  std::sort(out.opaque.begin(), out.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // The keys compared here must cover everything DrawsTogether tests, or items that could share
    // a draw would be scattered.
    if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
    const auto ka = StateKey(*a.material), kb = StateKey(*b.material);
    if (ka != kb) return ka < kb;
    if (a.mirrored != b.mirrored) return b.mirrored;
    return a.material < b.material;
  });
  // Being stable, the sort keeps items of equal depth in the order they were gathered.
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  // Particles: camera-facing quads.
  const glm::vec3 right = camT->right();
  const glm::vec3 up = camT->up();
  for (const ParticleSystem* ps : ParticleSystem::enabledSystems()) {
    if (ps->particles().empty()) continue;
    ParticleBatch batch;
    batch.material = ps->material.get();
    batch.blend = ps->material ? ps->material->blendMode : BlendMode::Transparent;
    // Particles are blended even with an opaque material, so the batch's blend can differ from its
    // material's.
    if (batch.blend == BlendMode::Opaque) batch.blend = BlendMode::Transparent;
    const glm::vec4 tint = ps->material ? ps->material->color : glm::vec4(1.0f);
    batch.vertices.reserve(ps->particles().size() * 4);
    glm::vec3 sum(0.0f);
    for (const Particle& p : ps->particles()) {
      const glm::vec3 c = ps->WorldPosition(p);
      sum += c;
      const float h = ps->SizeOf(p) * 0.5f;
      const glm::vec4 col = ps->ColorOf(p) * tint;
      const glm::vec3 rx = right * h, uy = up * h;
      // Corners go anticlockwise from the bottom left as the camera sees them; indices that join
      // them into triangles depend on this order.
      batch.vertices.push_back({c - rx - uy, {0, 0}, col});
      batch.vertices.push_back({c + rx - uy, {1, 0}, col});
      batch.vertices.push_back({c + rx + uy, {1, 1}, col});
      batch.vertices.push_back({c - rx + uy, {0, 1}, col});
    }
    // The empty check above keeps the divisor from being zero. The whole system is sorted by its
    // particles' mean position; within a batch they keep the system's order.
    const glm::vec3 mid = sum / static_cast<float>(ps->particles().size());
    batch.depth = glm::dot(mid - out.cameraPosition, camForward);
    out.particles.push_back(std::move(batch));
  }
  std::stable_sort(
      out.particles.begin(), out.particles.end(),
      [](const ParticleBatch& a, const ParticleBatch& b) { return a.depth > b.depth; });
}

}  // namespace engine
