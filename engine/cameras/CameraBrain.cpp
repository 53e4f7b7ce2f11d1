#include "engine/cameras/CameraBrain.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
// Frame times add up in floating point; a one-second blend must end after 60 frames of 1/60 s.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

float CameraBrain::Ease(CameraBlendStyle style, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case CameraBlendStyle::Cut:
      return 1.0f;
    case CameraBlendStyle::Linear:
      return t;
    case CameraBlendStyle::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
  }
  return t;
}

namespace {
// Whether c takes the shot from best: a higher priority, then a later activation.
bool Outranks(const VirtualCamera* c, const VirtualCamera* best) {
  return !best || c->priority > best->priority ||
         (c->priority == best->priority && c->activationStamp() > best->activationStamp());
}
}  // namespace

VirtualCamera* CameraBrain::ChooseLive(const std::vector<VirtualCamera*>& candidates) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : candidates)
    if (c && Outranks(c, best)) best = c;
  return best;
}

float CameraBrain::blendWeight() const {
  if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
  return Ease(blendStyle_, blendElapsed_ / blendDuration_);
}

void CameraBrain::ManualUpdate(float dt) {
  CameraSystem* system = World::Current().GetSystem<CameraSystem>();
  VirtualCamera* chosen = system ? system->LiveCandidate() : nullptr;
  if (!chosen) {
    // Nothing asks for a shot: the camera stays where it was.
    live_ = nullptr;
    blending_ = false;
    blendFromCamera_ = nullptr;
    return;
  }

  bool startedNow = false;
  if (chosen != live_.get()) {
    const float duration = chosen->blendInTime >= 0.0f ? chosen->blendInTime : defaultBlendTime;
    if (!hasOutput_ || duration <= 0.0f || defaultBlendStyle == CameraBlendStyle::Cut) {
      blending_ = false;
      blendFromCamera_ = nullptr;
    } else {
      // Out of a running blend the start is the picture as it stands; otherwise the old shot
      // keeps moving while it is still active.
      blendFromCamera_ = blending_ ? nullptr : live_;
      blendFrom_ = output_;
      blending_ = true;
      blendElapsed_ = 0.0f;
      blendDuration_ = duration;
      blendStyle_ = defaultBlendStyle;
      startedNow = true;
    }
    live_ = chosen;
  }

  const CameraPose target = chosen->ComputePose();
  CameraPose pose = target;
  if (blending_) {
    // The frame that starts a blend still shows where it starts from.
    if (!startedNow) blendElapsed_ += std::max(dt, 0.0f);
    if (VirtualCamera* from = blendFromCamera_.get(); from && from->isActiveAndEnabled())
      blendFrom_ = from->ComputePose();
    if (blendElapsed_ + kTimeSlack >= blendDuration_) {
      blending_ = false;
      blendFromCamera_ = nullptr;
    } else {
      pose = BlendPoses(blendFrom_, target, blendWeight());
    }
  }
  output_ = pose;
  hasOutput_ = true;
  transform()->SetPositionAndRotation(pose.position, pose.rotation);
  // Looked up again only once the one found is gone or going.
  Camera* camera = camera_.get();
  if (!camera || camera->pendingDestroy()) {
    camera = GetComponent<Camera>();
    camera_ = camera;
  }
  if (camera) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::OnEnable() {
  World::Current().System<CameraSystem>().Register(this);
}

void CameraBrain::OnDisable() {
  // Switched back on, it starts with a cut rather than a blend from a stale picture.
  live_ = nullptr;
  hasOutput_ = false;
  blending_ = false;
  blendFromCamera_ = nullptr;
  if (World* w = World::CurrentOrNull())
    if (CameraSystem* s = w->GetSystem<CameraSystem>()) s->Unregister(this);
}

// ---------------------------------------------------------------- system

void CameraSystem::Register(VirtualCamera* camera) {
  Unregister(camera);
  cameras_.push_back({camera->life(), camera});
}

void CameraSystem::Unregister(VirtualCamera* camera) {
  std::erase_if(cameras_, [camera](const Entry<VirtualCamera>& e) { return e.ptr == camera; });
}

void CameraSystem::Register(CameraBrain* brain) {
  Unregister(brain);
  brains_.push_back({brain->life(), brain});
}

void CameraSystem::Unregister(CameraBrain* brain) {
  // Nulled, not erased: a brain may be switched off while the brains run.
  for (auto& e : brains_)
    if (e.ptr == brain) e.ptr = nullptr;
}

std::vector<VirtualCamera*> CameraSystem::activeCameras() const {
  std::vector<VirtualCamera*> out;
  for (const auto& e : cameras_)
    if (e.life->alive && e.ptr->isActiveAndEnabled()) out.push_back(e.ptr);
  return out;
}

VirtualCamera* CameraSystem::LiveCandidate() const {
  VirtualCamera* best = nullptr;
  for (const auto& e : cameras_)
    if (e.life->alive && e.ptr->isActiveAndEnabled() && Outranks(e.ptr, best)) best = e.ptr;
  return best;
}

void CameraSystem::AfterLateUpdate() {
  for (size_t i = 0; i < brains_.size(); ++i) {
    // The pointer, not the entry: an update may register more and move the list.
    CameraBrain* brain = brains_[i].ptr;
    if (!brain || !brains_[i].life->alive || !brain->isActiveAndEnabled()) continue;
    brain->ManualUpdate(brain->ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(brains_, [](const auto& e) { return !e.ptr || !e.life->alive; });
}

}  // namespace engine
