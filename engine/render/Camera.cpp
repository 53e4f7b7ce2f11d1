/*
 * Converts points between world, viewport and screen for a perspective camera, and enlists enabled
 * cameras so that the main one can be found. Screen conversions pass through the viewport, where
 * the picture spans 0 to 1 and z carries depth in world units. Projecting uses a matrix cached by
 * CurrentLens, while the way back is built from the field of view and the pose without inverting
 * the projection.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void Camera::OnEnable() {
  Enlist(&RenderRegistry::cameras, this);
}

void Camera::OnDisable() {
  Delist(&RenderRegistry::cameras, this);
}

Camera* Camera::main() {
  const auto& cameras = Listed(&RenderRegistry::cameras);
  for (Camera* c : cameras)
    if (c->role == CameraRole::Main) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

Camera* Camera::AddMain(GameObject* obj) {
  Camera* c = obj->AddComponent<Camera>();
  c->role = CameraRole::Main;
  return c;
}

std::vector<Camera*> Camera::allCameras() {
  return Listed(&RenderRegistry::cameras);
}

int Camera::pixelWidth() const {
  return Screen::width();
}
int Camera::pixelHeight() const {
  return Screen::height();
}
float Camera::aspect() const {
  // The height is raised to at least 1 so that an empty screen does not divide by zero.
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

// The pose holds only position and rotation, so a scale on the transform does not distort the
// picture.
glm::mat4 Camera::viewMatrix() const {
  const Transform* t = transform();
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // Our cameras look along +z; GL's eye space looks along -z.
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  // The flip comes after the inverse, once the point is in camera space: a point 5 units ahead has
  // z = 5 there and ends at z = -5.
  return flip * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

// Gathers the current values on each call and compares them with those the cache was built from,
// so code that changes a field or moves the transform need not mark anything stale.
const Camera::Lens& Camera::CurrentLens() const {
  const Transform* t = transform();
  const Lens lens{t->position(), t->rotation(), fieldOfView, nearClipPlane, farClipPlane, aspect()};
  // Bit for bit: a zero of the other sign or a NaN works the matrices out again, as they would
  // be without the cache.
  if (!cached_ || std::memcmp(&lens, &cachedLens_, sizeof lens) != 0) {
    cachedViewProjection_ = projectionMatrix() * viewMatrix();
    cachedLens_ = lens;
    cachedForward_ = lens.rotation * glm::vec3(0, 0, 1);
    cached_ = true;
  }
  return cachedLens_;
}

glm::mat4 Camera::viewProjectionMatrix() const {
  // Called for its effect on the cache; the returned lens is not needed.
  CurrentLens();
  return cachedViewProjection_;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  // The eye and its forward as the transform gives them, from the lens just compared.
  const Lens& lens = CurrentLens();
  const glm::vec4 clip = cachedViewProjection_ * glm::vec4(world, 1.0f);
  const float depth = glm::dot(world - lens.position, cachedForward_);
  // Here w is the depth, so it nears zero in the plane through the eye, where the division would
  // blow up. Points behind the camera are still divided and come out mirrored, so callers must
  // check for a negative z.
  if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, depth};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

// Half the picture's height at a given depth is tan(fov / 2) * depth: with 60 degrees and depth 10
// it is about 5.77, so viewport y = 1 lies 5.77 above the axis. Depth 0 gives the camera's own
// position.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const float depth = viewport.z;
  const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * depth;
  const float halfW = halfH * aspect();
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH,
                        depth);
  return transform()->position() + transform()->rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
          screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()),
          viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The ray starts on the near plane, not at the eye; a second point one unit deeper along the same
// line gives its direction.
Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
  const glm::vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.0f})));
}

}  // namespace engine
