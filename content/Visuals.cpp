/*
 * Gives objects their visible shape by hanging a child with a primitive mesh under them, so the
 * look can be offset and scaled without changing the parent's own transform.
 */
#include "content/Visuals.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace content {

engine::GameObject* AddPartVisual(engine::GameObject* part, Shape shape, glm::vec3 size,
                                  glm::vec4 color, glm::vec3 offset) {
  engine::GameObject* look = engine::NewGameObject("Visual", part->transform());
  // The layer is read once, here, so the part needs its final layer before this call.
  look->SetLayer(part->layer());
  look->transform()->SetLocalPosition(offset);
  engine::PrimitiveType type = engine::PrimitiveType::Box;
  glm::vec3 scale = size;
  switch (shape) {
    case Shape::Box:
      break;
    case Shape::Sphere:
      type = engine::PrimitiveType::Sphere;
      scale = glm::vec3(size.x);
      break;
    case Shape::Capsule:
      // The built-in capsule is 1 across and 2 tall.
      type = engine::PrimitiveType::Capsule;
      // Halving y makes up for the mesh being 2 tall: a size of 0.12 by 0.32 gives a scale of 0.16
      // in y, and 2 x 0.16 is 0.32 again.
      scale = glm::vec3(size.x, size.y * 0.5f, size.x);
      break;
    case Shape::Cone:
      type = engine::PrimitiveType::Cone;
      break;
  }
  look->transform()->SetLocalScale(scale);
  engine::MeshRenderer::Add(look, type, color);
  return look;
}

engine::MeshRenderer* Solid(engine::GameObject* parent, const char* name,
                            engine::PrimitiveType type, glm::vec3 at, glm::vec3 scale,
                            glm::vec4 color) {
  engine::GameObject* go = engine::NewGameObject(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalScale(scale);
  return engine::MeshRenderer::Add(go, type, color);
}

}  // namespace content
