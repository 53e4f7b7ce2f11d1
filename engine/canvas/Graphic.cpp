/*
 * Builds and measures UI quads, and gives graphics their default colour animation and
 * rectangle-based hit test, both of which report false when they don't apply.
 */
#include "engine/canvas/Graphic.h"

#include "engine/canvas/RectTransform.h"

namespace engine {

void UiMesh::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                     glm::vec4 color) {
  // Indices are relative to the vertices already present, so quads can be appended to one mesh.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, color});
  vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
  vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, color});
  vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

float UiMesh::Area() const {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::vec2 a = vertices[indices[i]].position;
    const glm::vec2 b = vertices[indices[i + 1]].position;
    const glm::vec2 c = vertices[indices[i + 2]].position;
    // Areas are signed by winding, so opposite windings cancel. AddQuad winds clockwise: a 10 by 4
    // quad sums to -40, returned as 40.
    area += 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return area < 0.0f ? -area : area;
}

RectTransform* Graphic::rectTransform() const {
  return RectOf(gameObject());
}

bool Graphic::ApplyAnimatedProperty(std::string_view property, std::span<const float> values) {
  if (property == "color" && values.size() >= 4) {
    color = glm::vec4(values[0], values[1], values[2], values[3]);
    return true;
  }
  return false;
}

bool Graphic::HitTest(glm::vec2 screen) const {
  const RectTransform* rt = rectTransform();
  // Tests the whole rectangle, not the drawn mesh; without a RectTransform nothing is hit.
  return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine
