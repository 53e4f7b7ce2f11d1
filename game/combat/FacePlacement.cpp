/*
 * Sizes and places a flat face over a head drawn in 3D. HeadPixelRadius measures the head on
 * screen, the kind of radius LayFaceSticker takes to scale, shift and turn the sticker.
 */
#include "game/combat/FacePlacement.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

float HeadPixelRadius(const engine::Camera& cam, const glm::vec3& faceAt, const glm::vec2& centre,
                      float radius) {
  // The camera's up axis lies across the view, so the offset shows the radius without
  // foreshortening, however the head is tilted.
  const glm::vec3 camUp = cam.transform()->up();
  return glm::length(glm::vec2(cam.WorldToScreenPoint(faceAt + camUp * radius)) - centre);
}

void LayFaceSticker(engine::Transform& anchor, const engine::Transform& canvas,
                    const engine::Camera& cam, const glm::vec3& faceAt,
                    const engine::Transform* head, float radius, const glm::vec2& centre,
                    float pixelRadius, float facing) {
  float angle = 0.0f;
  if (head) {
    const glm::vec2 up = glm::vec2(cam.WorldToScreenPoint(faceAt + head->up() * radius)) - centre;
    // A shorter projection means the axis points nearly along the view, where its angle would jump
    // about. An axis leaning straight left gives a quarter turn counter-clockwise.
    if (glm::length(up) > 0.35f * pixelRadius) angle = std::atan2(-up.x, up.y);
  }
  const float canvasScale = std::max(1e-4f, canvas.lossyScale().x);
  // A pixel radius of 50 on a canvas of scale 2 gives 100 / 2 / 100 = 0.5.
  const float across = 2.0f * pixelRadius / canvasScale / 100.0f;
  anchor.SetPosition(glm::vec3(centre.x + facing * 0.28f * pixelRadius, centre.y, 0.0f));
  anchor.SetRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
  anchor.SetLocalScale(glm::vec3(across * (facing != 0.0f ? 0.82f : 1.0f), across, 1.0f));
}

}  // namespace game
