#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

// What a camera is for. The one with the main role shows the game; others (a preview, a tool's
// view) render only when asked.
enum class CameraRole { Secondary, Main };

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its transform's forward (+z), with +x to the right of the
// picture and +y up. Screen points are in pixels from the bottom left; their z is the depth
// along the camera's forward axis.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraRole role = CameraRole::Secondary;
  // The main camera is the current world's first enabled camera with the main role, else its
  // first enabled camera.
  static Camera* main();
  // Adds a camera with the main role to obj.
  static Camera* AddMain(GameObject* obj);
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::mat4 viewMatrix() const;        // world to an OpenGL eye space
  glm::mat4 projectionMatrix() const;  // OpenGL clip space
  // Kept until the pose, the lens or the screen changes: stickers and handles project a dozen
  // points a frame through it.
  glm::mat4 viewProjectionMatrix() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Lens {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 0.0f, nearClipPlane = 0.0f, farClipPlane = 0.0f, aspect = 0.0f;
  };
  static_assert(sizeof(Lens) == 11 * sizeof(float), "compared as bytes: no padding");
  // The lens now, with the cached matrix and forward brought up to it.
  const Lens& CurrentLens() const;
  mutable bool cached_ = false;
  mutable Lens cachedLens_;
  mutable glm::mat4 cachedViewProjection_{1.0f};
  mutable glm::vec3 cachedForward_{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
