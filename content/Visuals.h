#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class MeshRenderer;
enum class PrimitiveType;
}  // namespace engine

namespace content {

enum class Shape { Box, Sphere, Capsule, Cone };

// Adds the look of a part: a child holding a lit primitive of that shape, scaled to size (box:
// the edges; sphere: x is the diameter; capsule: x the diameter, y the whole height along y).
engine::GameObject* AddPartVisual(engine::GameObject* part, Shape shape, glm::vec3 size,
                                  glm::vec4 color, glm::vec3 offset = glm::vec3(0.0f));

// A piece of scenery: a named child of `parent` holding a lit primitive, placed and scaled.
engine::MeshRenderer* Solid(engine::GameObject* parent, const char* name,
                            engine::PrimitiveType type, glm::vec3 at, glm::vec3 scale,
                            glm::vec4 color);

}  // namespace content
