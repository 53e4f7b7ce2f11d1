/*
 * Checks the built-in shapes as geometry, then how meshes track copies and edits and how bounds
 * are transformed. The table kShapes feeds both the parameterised test and the search for open
 * edges, so a new row is covered by both. Volume and edges are judged only for rows marked closed,
 * and the flat shapes have their facing checked in a test of their own.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Mesh;
using engine::PrimitiveType;

// What one primitive must measure. The extents are half sizes, as in Bounds, and the volume is not
// looked at when closed is false.
struct ShapeCase {
  PrimitiveType type;
  glm::vec3 extents;
  bool closed;
  float volume;  // of the ideal shape; the low-poly one is a little smaller
};

const float kPi = glm::pi<float>();
// The volumes follow from the extents. The capsule is a cylinder of radius 0.5 and height 1, pi *
// 0.25, plus two half balls that make one sphere, pi / 6. The cylinder is 2 high, hence the factor
// 2.
const ShapeCase kShapes[] = {
    {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, true, 1.0f},
    {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true, kPi / 6.0f},
    {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true, kPi * 0.25f + kPi / 6.0f},
    {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true, kPi * 0.25f * 2.0f},
    {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, true, kPi * 0.25f / 3.0f},
    {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false, 0.0f},
    {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false, 0.0f},
};

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveTest, SizedCentredAndWoundOutwards) {
  const ShapeCase& c = GetParam();
  const Mesh& m = *Mesh::Primitive(c.type);
  SCOPED_TRACE(engine::PrimitiveName(c.type));
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // These stop the test at a bad index, because the loop below uses the indices to read vertices
  // without a further check.
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(m.bounds().center[a], 0.0f, 1e-5f);
    EXPECT_NEAR(m.bounds().extents[a], c.extents[a], 1e-5f);
  }
  double volume = 0;
  int faces = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& d = m.vertices[m.indices[i + 2]];
    EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    // The cross product points to the side from which the corners run counter-clockwise, and its
    // length is twice the triangle's area.
    const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
    // Adds the signed volume of the tetrahedron between the triangle and the origin. Over a closed
    // surface wound outwards these sum to the enclosed volume; wound inwards, the sum turns
    // negative.
    volume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0;
    // The direction of such a thin triangle is only rounding noise, so its winding is not judged.
    // Its volume has been added already and hardly counts.
    if (glm::length(n) < 1e-7f) continue;  // a sliver at a seam
    ++faces;
    // Winding and the stored normals must agree, or lighting and culling disagree.
    EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
  }
  EXPECT_GT(faces, 0);
  if (c.closed) {
    // A positive volume means the triangles face outwards; its size, that no face is missing.
    EXPECT_GT(volume, c.volume * 0.95);
    // The 5 percent below allow for flat facets, and the tiny margin here for rounding. A unit box
    // that lost one of its 12 triangles would lose 1/12 and come to about 0.917, which is too
    // little.
    EXPECT_LE(volume, c.volume * 1.0001);
  }
}

// Edges by position (seams duplicate vertices): in a closed shape every directed edge meets its
// reverse, so no gap lets the background show through.
int OpenEdges(const Mesh& m) {
  // Rounds to steps of 1e-4, so that copies of a seam vertex with slightly different coordinates
  // become one key: 0.5 and 0.500001 both give 5000.
  auto key = [](const glm::vec3& p) {
    return std::tuple<long, long, long>(std::lround(p.x * 1e4), std::lround(p.y * 1e4),
                                        std::lround(p.z * 1e4));
  };
  std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      const auto p = key(m.vertices[m.indices[i + e]].position);
      const auto q = key(m.vertices[m.indices[i + (e + 1) % 3]].position);
      // An edge whose ends fall on the same key has no direction and would count as its own
      // reverse, so it is left out.
      if (p != q) ++edges[{p, q}];
    }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    // The counts must match as well, or an edge used twice one way and once the other would pass
    // as closed.
    if (reverse == edges.end() || reverse->second != count) ++open;
  }
  return open;
}

TEST(MeshTest, ClosedShapesHaveNoOpenEdges) {
  for (const ShapeCase& c : kShapes) {
    if (!c.closed) continue;
    EXPECT_EQ(OpenEdges(*Mesh::Primitive(c.type)), 0) << engine::PrimitiveName(c.type);
  }
  // The check itself finds a hole.
  Mesh holed = Mesh::Make(PrimitiveType::Box);
  // Removes one triangle. Its three neighbours keep their edges but lose the reverses, so three
  // edges become open.
  holed.indices.resize(holed.indices.size() - 3);
  EXPECT_GT(OpenEdges(holed), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return engine::PrimitiveName(info.param.type); });

TEST(MeshTest, FlatShapesFaceTheirDocumentedWay) {
  for (const auto& v : Mesh::Primitive(PrimitiveType::Plane)->vertices)
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  // The quad faces a camera that looks along +z from in front of it.
  for (const auto& v : Mesh::Primitive(PrimitiveType::Quad)->vertices)
    EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

// Vertices are public and can be edited directly, so MarkChanged has to follow an edit. After it
// the version is higher and the bounds reach the moved vertex, from 0.5 out to 3.
TEST(MeshTest, CopiesAreNewMeshesAndChangesBumpTheVersion) {
  Mesh a = Mesh::Make(PrimitiveType::Box);
  Mesh b = a;
  EXPECT_NE(a.id(), b.id());
  const auto v = b.version();
  b.vertices[0].position = glm::vec3(3.0f, 0.0f, 0.0f);
  b.MarkChanged();
  EXPECT_GT(b.version(), v);
  EXPECT_NEAR(b.bounds().max().x, 3.0f, 1e-5f);
  // Primitive hands out the same shared mesh for each request, so edits belong on a mesh from Make
  // or on a copy.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
}

// The matrix scales first, then rotates, then moves. The negative y scale swaps the lower and
// upper ends on that axis, so a method that transformed only min and max would fail.
TEST(BoundsTest, TransformedBoxHoldsTheTransformedCorners) {
  const engine::Bounds b{glm::vec3(1, 0, 0), glm::vec3(0.5f, 1.0f, 0.25f)};
  glm::mat4 m(1.0f);
  m = glm::translate(m, glm::vec3(2, 3, 4));
  m = glm::rotate(m, 0.7f, glm::normalize(glm::vec3(1, 2, 3)));
  m = glm::scale(m, glm::vec3(2.0f, -1.0f, 0.5f));
  const engine::Bounds t = b.Transformed(m);
  // Each bit of i picks the side on one axis: i = 5 is binary 101, which gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c =
        b.center + b.extents * glm::vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
    const glm::vec3 w = glm::vec3(m * glm::vec4(c, 1));
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(w[a], t.min()[a] - 1e-4f);
      EXPECT_LE(w[a], t.max()[a] + 1e-4f);
    }
  }
}

}  // namespace
