#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

// A camera rig that glides to FollowPoint and turns toward FocusPoint (or along the follow
// point's facing without one). Both speeds grow with what is left of the way; a timed change of
// the field of view can run besides.
class CameraFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> CameraObject;
  // Switched at run time; a new point starts a new glide.
  engine::Ref<engine::GameObject> FollowPoint;
  engine::Ref<engine::GameObject> FocusPoint;
  engine::Ref<engine::Camera> Cam;  // found under CameraObject at start
  bool UseLerp = false;
  float maxLinearSpeed = 1.0f;   // units per second
  float maxAngularSpeed = 1.0f;  // degrees per second
  float distanceSpringModifier = 0.0f;
  float angleSpringModifier = 0.0f;
  bool MoveInFixedUpdate = false;
  bool RotateInFixedUpdate = false;

  float _cFOV = 0.0f;
  float _tFOV = 0.0f;
  float _ovrtm = 0.0f;
  bool _kickfov = false;
  float _fovtmr = 0.0f;

  // Between the camera and its follow point; the camera has arrived below 0.1.
  float currentDistance() const;
  // Changes the field of view from its current value to targetFOV over OverTime seconds.
  void KickFOV(float targetFOV, float OverTime);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  glm::vec3 LookDirection() const;
  void Move(float dt);
  void Turn(float dt);
};

}  // namespace game
