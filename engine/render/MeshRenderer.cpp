/*
 * Keeps the world's list of mesh renderers in step with components being enabled and disabled, and
 * sets up a renderer from a built-in shape and a colour.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/RenderRegistry.h"

namespace engine {

MeshRenderer* MeshRenderer::Add(GameObject* obj, PrimitiveType type, const glm::vec4& color) {
  auto* r = obj->AddComponent<MeshRenderer>();
  r->SetPrimitive(type);
  r->material = Material::Create(color, obj->name());
  return r;
}

Bounds MeshRenderer::worldBounds() const {
  // Without a mesh the box shrinks to a point at the object's position.
  if (!mesh) return {transform()->position(), glm::vec3(0.0f)};
  return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
  return Listed(&RenderRegistry::renderers);
}

void MeshRenderer::OnEnable() {
  Enlist(&RenderRegistry::renderers, this);
}

void MeshRenderer::OnDisable() {
  Delist(&RenderRegistry::renderers, this);
}

}  // namespace engine
