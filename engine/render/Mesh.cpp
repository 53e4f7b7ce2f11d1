#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

std::atomic<std::uint64_t> g_nextMeshId{1};

constexpr int kSegments = 24;  // around the axis: round enough, still low-poly
constexpr int kRings = 16;     // pole to pole on a sphere

void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

Mesh MakeBox() {
  Mesh m;
  // Each face: normal, and two axes u, v with u x v = normal so that the quad winds outwards.
  const std::array<std::array<glm::vec3, 3>, 6> faces = {{
      {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
      {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
      {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
  }};
  for (const auto& f : faces) {
    const glm::vec3 n = f[0], u = f[1], v = f[2];
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners)
      m.vertices.push_back({0.5f * n + (c.x - 0.5f) * u + (c.y - 0.5f) * v, n, c});
    AddQuad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

// A surface of revolution around y: rows of (radius, y, normal in the r-y plane, v).
struct Row {
  float radius;
  float y;
  glm::vec2 normal;  // (outward radial, up)
  float v;
};

void Revolve(Mesh& m, const std::vector<Row>& rows) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Row& r : rows) {
    for (int s = 0; s <= kSegments; ++s) {
      const float u = static_cast<float>(s) / kSegments;
      const float a = u * glm::two_pi<float>();
      // Angle grows from +z towards +x, seen from above this runs clockwise in x-z, which with
      // rows going downwards gives outward triangles below.
      const float sx = std::sin(a), cz = std::cos(a);
      const glm::vec3 n = glm::normalize(glm::vec3(r.normal.x * sx, r.normal.y, r.normal.x * cz));
      m.vertices.push_back({glm::vec3(r.radius * sx, r.y, r.radius * cz), n, glm::vec2(u, r.v)});
    }
  }
  const std::uint32_t stride = kSegments + 1;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(i) * stride + s;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + stride;
      const std::uint32_t d = c + 1;
      // Rows run from top to bottom; skip triangles that collapse at a pole.
      if (rows[i].radius > 0) m.indices.insert(m.indices.end(), {a, c, b});
      if (rows[i + 1].radius > 0) m.indices.insert(m.indices.end(), {b, c, d});
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(Mesh& m, float radius, float y, float facing) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec3 n(0, facing, 0);
  m.vertices.push_back({glm::vec3(0, y, 0), n, glm::vec2(0.5f)});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = static_cast<float>(s) / kSegments * glm::two_pi<float>();
    const float sx = std::sin(a), cz = std::cos(a);
    m.vertices.push_back(
        {glm::vec3(radius * sx, y, radius * cz), n, glm::vec2(0.5f + 0.5f * sx, 0.5f + 0.5f * cz)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
    const std::uint32_t a = centre + 1 + s, b = a + 1;
    if (facing > 0)
      m.indices.insert(m.indices.end(), {centre, a, b});
    else
      m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

// Sphere (halfHeight 0) or capsule: two hemispheres of radius 0.5 joined by a cylinder.
Mesh MakeRounded(float halfHeight) {
  Mesh m;
  std::vector<Row> rows;
  const float total = 2.0f * (halfHeight + 0.5f);
  auto addRow = [&](float phi, float yOffset) {
    // phi from 0 (top pole) to pi (bottom pole)
    const float r = 0.5f * std::sin(phi);
    const float y = 0.5f * std::cos(phi) + yOffset;
    rows.push_back(
        {r, y, glm::vec2(std::sin(phi), std::cos(phi)), 1.0f - (0.5f * total - y) / total});
  };
  const int half = kRings / 2;
  for (int i = 0; i <= half; ++i)
    addRow(static_cast<float>(i) / kRings * glm::pi<float>(), halfHeight);
  for (int i = half; i <= kRings; ++i)
    addRow(static_cast<float>(i) / kRings * glm::pi<float>(), -halfHeight);
  // For a sphere the duplicate equator row adds a zero-height band: harmless.
  Revolve(m, rows);
  return m;
}

Mesh MakeCylinder() {
  Mesh m;
  Revolve(m, {{0.5f, 1.0f, {1, 0}, 1.0f}, {0.5f, -1.0f, {1, 0}, 0.0f}});
  Cap(m, 0.5f, 1.0f, 1.0f);
  Cap(m, 0.5f, -1.0f, -1.0f);
  return m;
}

Mesh MakeCone() {
  Mesh m;
  // Slant normal of a cone with radius 0.5 and height 1.
  const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
  // The apex is a row of zero radius so that each segment gets its own apex normal.
  Revolve(m, {{0.0f, 0.5f, n, 1.0f}, {0.5f, -0.5f, n, 0.0f}});
  Cap(m, 0.5f, -0.5f, -1.0f);
  return m;
}

Mesh MakePlane() {
  Mesh m;
  constexpr int kCells = 10;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      const float fx = static_cast<float>(x) / kCells, fz = static_cast<float>(z) / kCells;
      m.vertices.push_back({glm::vec3(5.0f - 10.0f * fx, 0, 5.0f - 10.0f * fz), glm::vec3(0, 1, 0),
                            glm::vec2(fx, fz)});
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      const auto a = static_cast<std::uint32_t>(z * (kCells + 1) + x);
      const std::uint32_t b = a + 1, c = a + kCells + 1, d = c + 1;
      // Facing +y: seen from above, a -> c -> d runs counter-clockwise.
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  const glm::vec3 n(0, 0, -1);
  m.vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                {{0.5f, -0.5f, 0}, n, {1, 0}},
                {{0.5f, 0.5f, 0}, n, {1, 1}},
                {{-0.5f, 0.5f, 0}, n, {0, 1}}};
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

}  // namespace

Bounds Bounds::Transformed(const glm::mat4& m) const {
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 e(0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
  return {c, e};
}

Mesh::Mesh() : id_(g_nextMeshId.fetch_add(1)) {}

Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      indices(other.indices),
      id_(g_nextMeshId.fetch_add(1)),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    vertices = other.vertices;
    indices = other.indices;
    bounds_ = other.bounds_;
    ++version_;
  }
  return *this;
}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Mesh Mesh::Make(PrimitiveType type) {
  Mesh m;
  switch (type) {
    case PrimitiveType::Box:
      m = MakeBox();
      break;
    case PrimitiveType::Sphere:
      m = MakeRounded(0.0f);
      break;
    case PrimitiveType::Capsule:
      m = MakeRounded(0.5f);
      break;
    case PrimitiveType::Cylinder:
      m = MakeCylinder();
      break;
    case PrimitiveType::Cone:
      m = MakeCone();
      break;
    case PrimitiveType::Plane:
      m = MakePlane();
      break;
    case PrimitiveType::Quad:
      m = MakeQuad();
      break;
  }
  m.RecalculateBounds();
  return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  static std::array<std::shared_ptr<const Mesh>, 7> cache;
  auto& slot = cache[static_cast<size_t>(type)];
  if (!slot) slot = std::make_shared<const Mesh>(Make(type));
  return slot;
}

const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return "Box";
    case PrimitiveType::Sphere:
      return "Sphere";
    case PrimitiveType::Capsule:
      return "Capsule";
    case PrimitiveType::Cylinder:
      return "Cylinder";
    case PrimitiveType::Cone:
      return "Cone";
    case PrimitiveType::Plane:
      return "Plane";
    case PrimitiveType::Quad:
      return "Quad";
  }
  return "?";
}

}  // namespace engine
