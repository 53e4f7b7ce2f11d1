#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<MeshRenderer*>& Enabled() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

MeshRenderer* MeshRenderer::Add(GameObject* obj, PrimitiveType type, const glm::vec4& color) {
  auto* r = obj->AddComponent<MeshRenderer>();
  r->SetPrimitive(type);
  r->material = Material::Create(color, obj->name());
  return r;
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform()->position(), glm::vec3(0.0f)};
  return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
  return Enabled();
}

void MeshRenderer::OnEnable() {
  Enabled().push_back(this);
}

void MeshRenderer::OnDisable() {
  std::erase(Enabled(), this);
}

}  // namespace engine
