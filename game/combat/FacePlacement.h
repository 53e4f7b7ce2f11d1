#pragma once

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

// The radius in pixels of a head of `radius` metres whose face is drawn at `centre` on screen.
float HeadPixelRadius(const engine::Camera& cam, const glm::vec3& faceAt, const glm::vec2& centre,
                      float radius);

// Lays a face sticker (100 canvas units across) over a head drawn at `centre`: shifted a little
// toward the side it faces (`facing` -1, 0 or 1) and narrowed there, turned with the head's up
// axis as the picture shows it (upright when `head` is null or its up axis is seen end on), and
// sized to the head. `anchor` sits on a screen canvas whose scale is `canvas`'s.
void LayFaceSticker(engine::Transform& anchor, const engine::Transform& canvas,
                    const engine::Camera& cam, const glm::vec3& faceAt,
                    const engine::Transform* head, float radius, const glm::vec2& centre,
                    float pixelRadius, float facing);

}  // namespace game
