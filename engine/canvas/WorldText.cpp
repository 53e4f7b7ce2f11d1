/*
 * Keeps a world label registered with the canvas system while it is enabled, and computes where
 * and how large a camera shows it.
 */
#include "engine/canvas/WorldText.h"

#include <cmath>

#include "engine/canvas/Canvas.h"
#include "engine/render/Camera.h"

namespace engine {

WorldText::WorldText() {
  fontSize = 0.3f;
  alignment = TextAnchor::MiddleCenter;
  wrap = false;
}

void WorldText::OnEnable() {
  World::Current().System<CanvasSystem>().Register(this);
}

void WorldText::OnDisable() {
  // During teardown the world or the system may already be gone.
  if (World* w = World::CurrentOrNull())
    if (CanvasSystem* s = w->GetSystem<CanvasSystem>()) s->Unregister(this);
}

bool WorldText::ApplyAnimatedProperty(std::string_view property, std::span<const float> values) {
  if (property == "color" && values.size() >= 4) {
    color = glm::vec4(values[0], values[1], values[2], values[3]);
    return true;
  }
  return false;
}

WorldText::Placement WorldText::PlaceOn(const Camera& camera) const {
  Placement p;
  const glm::vec3 s = camera.WorldToScreenPoint(transform()->position());
  if (s.z <= camera.nearClipPlane) return p;
  const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  // At depth z the view is 2 * z * tan(fov / 2) units high. With 1080 pixels, 90 degrees and depth
  // 10, a unit covers 54 pixels, so size 0.3 gives about 16.
  const float pixelsPerUnit = static_cast<float>(camera.pixelHeight()) / (2.0f * s.z * tanHalf);
  p.screen = glm::vec2(s);
  p.depth = s.z;
  p.pixelSize = fontSize * std::fabs(transform()->lossyScale().y) * pixelsPerUnit;
  p.visible = p.pixelSize >= 0.5f;
  return p;
}

}  // namespace engine
