#include "engine/cameras/VirtualCamera.h"

#include "engine/cameras/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float t) {
  CameraPose out;
  out.position = glm::mix(a.position, b.position, t);
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  return out;
}

CameraPose VirtualCamera::ComputePose() {
  Transform* t = transform();
  // The shot's own placement is read only where no target replaces it: a driven shot, moved
  // every frame, would work its world placement out each time for nothing.
  CameraPose pose;
  pose.fieldOfView = fieldOfView;
  bool driven = false;
  if (Transform* target = follow.get()) {
    pose.position = target->position() +
                    (offsetInTargetSpace ? target->rotation() * followOffset : followOffset);
    driven = true;
  } else {
    pose.position = t->position();
  }
  bool aimed = false;
  if (Transform* target = lookAt.get()) {
    const glm::vec3 dir = target->position() + lookAtOffset - pose.position;
    // Standing on the target leaves the last aim rather than spinning.
    aimed = glm::length(dir) > 1e-5f;
    if (aimed) pose.rotation = LookRotation(dir);
    driven = true;
  }
  if (!aimed) pose.rotation = t->rotation();
  if (driven) t->SetPositionAndRotation(pose.position, pose.rotation);
  lastPose_ = pose;
  hasPose_ = true;
  return pose;
}

void VirtualCamera::OnEnable() {
  CameraSystem& system = World::Current().System<CameraSystem>();
  activationStamp_ = system.NextActivationStamp();
  system.Register(this);
  if (!hasPose_) ComputePose();
}

void VirtualCamera::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (CameraSystem* s = w->GetSystem<CameraSystem>()) s->Unregister(this);
}

}  // namespace engine
