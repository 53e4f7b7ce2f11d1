#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// An axis-aligned box by its centre and half sizes.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  // The box around this one after a transform.
  Bounds Transformed(const glm::mat4& m) const;
};

// The built-in shapes, each about one unit across: box 1x1x1, sphere of diameter 1,
// capsule and cylinder of diameter 1 and height 2 along y, cone of diameter 1 and height 1 along y
// (apex up), plane 10x10 on xz facing +y, quad 1x1 on xy facing -z (towards a camera looking
// along +z). All are centred on the origin.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// Triangles with normals and texture coordinates. Triangles wind counter-clockwise seen from the
// side their normal points to (the cross product of the first two edges points out).
class Mesh {
 public:
  Mesh();
  // A copy is a new mesh with an id of its own; assignment keeps the id and bumps the version.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  // Unique for the life of the process; the GPU cache keys on it.
  std::uint64_t id() const { return id_; }
  // Grows on every MarkChanged, so that the GPU copy is refreshed.
  std::uint64_t version() const { return version_; }
  void MarkChanged();
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();

  // Shared, immutable instances of the built-in shapes.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  static Mesh Make(PrimitiveType type);

 private:
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  Bounds bounds_;
};

const char* PrimitiveName(PrimitiveType type);

}  // namespace engine
