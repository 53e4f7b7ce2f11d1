#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;
  // A soft blob shadow under this object, on the nearest shadow receiver below it.
  bool castShadows = true;
  // Blob shadows fall on this surface (the ground); receivers cast none themselves.
  bool receiveShadows = false;

  // A renderer of a built-in shape with a material of its own in that colour.
  static MeshRenderer* Add(GameObject* obj, PrimitiveType type, const glm::vec4& color);
  void SetPrimitive(PrimitiveType type) { mesh = Mesh::Primitive(type); }

  // The mesh's box after the object's transform.
  Bounds worldBounds() const;

  // The current world's renderers that are enabled on active objects, in the order they were
  // enabled.
  static const std::vector<MeshRenderer*>& enabledRenderers();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
