/*
 * Carries a camera object after a follow point and turns it toward a focus point, in Update or
 * FixedUpdate as two separate flags choose. Start snaps the camera into place, after which Move
 * and Turn close whatever gap appears. KickFOV just stores a request that FixedUpdate plays out,
 * whatever the flags say.
 */
#include "game/sandbox/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace game {

using engine::AngleBetween;
using engine::RotateTowards;

float CameraFollow::currentDistance() const {
  if (!CameraObject || !FollowPoint) return 0.0f;
  return glm::distance(CameraObject->transform()->position(), FollowPoint->transform()->position());
}

// A kick during a running one starts over from the field of view reached so far.
void CameraFollow::KickFOV(float targetFOV, float OverTime) {
  _cFOV = Cam ? Cam->fieldOfView : 0.0f;
  _tFOV = targetFOV;
  _ovrtm = OverTime;
  _fovtmr = 0.0f;
  _kickfov = true;
}

// Falls back to the follow point's forward when the camera stands on the focus point, where there
// is no direction to normalize.
glm::vec3 CameraFollow::LookDirection() const {
  if (FocusPoint && CameraObject) {
    const glm::vec3 d = FocusPoint->transform()->position() - CameraObject->transform()->position();
    if (glm::length(d) > 1e-6f) return glm::normalize(d);
  }
  return FollowPoint ? FollowPoint->transform()->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
}

void CameraFollow::Start() {
  if (!CameraObject) return;
  if (FollowPoint) {
    CameraObject->transform()->SetPosition(FollowPoint->transform()->position());
    CameraObject->transform()->SetRotation(engine::LookRotation(LookDirection()));
  }
  if (!Cam) Cam = CameraObject->GetComponentInChildren<engine::Camera>(true);
}

void CameraFollow::Update() {
  const float dt = engine::Time::deltaTime();
  if (!MoveInFixedUpdate) Move(dt);
  if (!RotateInFixedUpdate) Turn(dt);
}

void CameraFollow::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  if (MoveInFixedUpdate) Move(dt);
  if (RotateInFixedUpdate) Turn(dt);
  if (_kickfov) {
    _fovtmr += dt;
    // A kick from 60 to 40 over 0.5 s stands at 50 after 0.25 s; a zero duration jumps straight to
    // the target.
    const float t = _ovrtm > 0.0f ? std::clamp(_fovtmr / _ovrtm, 0.0f, 1.0f) : 1.0f;
    if (Cam) Cam->fieldOfView = _cFOV + (_tFOV - _cFOV) * t;
    if (_fovtmr >= _ovrtm) _kickfov = false;
  }
}

void CameraFollow::Move(float dt) {
  if (!CameraObject || !FollowPoint) return;
  engine::Transform* cam = CameraObject->transform();
  const glm::vec3 goal = FollowPoint->transform()->position();
  const glm::vec3 at = cam->position();
  const float D = glm::distance(at, goal);
  // With D = 2, a modifier of 0.5, a speed of 3 and dt = 0.02 the step is (1 + 1) * 3 * 0.02 =
  // 0.12: units without UseLerp, a fraction of the gap with it.
  const float step = (D * distanceSpringModifier + 1.0f) * maxLinearSpeed * dt;
  if (UseLerp) {
    cam->SetPosition(at + (goal - at) * std::clamp(step, 0.0f, 1.0f));
  } else if (D <= step || D < 1e-6f) {
    cam->SetPosition(goal);
  } else {
    cam->SetPosition(at + (goal - at) / D * step);
  }
}

void CameraFollow::Turn(float dt) {
  if (!CameraObject || !FollowPoint) return;
  engine::Transform* cam = CameraObject->transform();
  const glm::vec3 look = LookDirection();
  const glm::quat wanted = engine::LookRotation(look, FollowPoint->transform()->up());
  // A leaves out roll, but the + 1 in the step keeps the camera turning when roll is all that is
  // left.
  const float A = AngleBetween(look, cam->forward());
  const float step = (A * angleSpringModifier + 1.0f) * maxAngularSpeed * dt;
  if (UseLerp)
    cam->SetRotation(glm::slerp(cam->rotation(), wanted, std::clamp(step, 0.0f, 1.0f)));
  else
    cam->SetRotation(RotateTowards(cam->rotation(), wanted, step));
}

}  // namespace game
