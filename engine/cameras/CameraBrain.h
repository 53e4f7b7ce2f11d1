#pragma once

#include <memory>
#include <vector>

#include "engine/cameras/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Camera;

enum class CameraBlendStyle {
  Cut,        // the new shot at once
  EaseInOut,  // slow at both ends: weight 3t² − 2t³ of the elapsed fraction t
  Linear,
};

// Sits on the real camera (next to engine::Camera) and places it every frame, after LateUpdate,
// at the pose of the live virtual camera. When the live camera changes it blends from the pose
// it showed to the new camera's over defaultBlendTime seconds; by default in real time, so that
// a change of shot during slow motion or a pause still completes.
class CameraBrain : public Component {
 public:
  CameraBlendStyle defaultBlendStyle = CameraBlendStyle::EaseInOut;
  float defaultBlendTime = 2.0f;  // seconds; a camera's blendInTime overrides it
  bool ignoreTimeScale = true;    // blend in real time

  // The camera whose pose is shown (or blended into); null while no virtual camera is active.
  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // The eased weight of the live camera during a blend, 1 otherwise.
  float blendWeight() const;
  // The pose given to the real camera in the last update.
  const CameraPose& outputPose() const { return output_; }

  // Picks the live camera, advances the blend by dt seconds and places this object's transform
  // and camera. Called by the camera system every frame; callable by hand in tools.
  void ManualUpdate(float dt);

  // The camera that should be live now: highest priority, then latest activation.
  static VirtualCamera* ChooseLive(const std::vector<VirtualCamera*>& candidates);
  static float Ease(CameraBlendStyle style, float t);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<VirtualCamera> live_;
  bool hasOutput_ = false;
  bool blending_ = false;
  CameraPose blendFrom_;                // frozen pose the blend started from
  Ref<VirtualCamera> blendFromCamera_;  // still evaluated while it stays active
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  CameraBlendStyle blendStyle_ = CameraBlendStyle::EaseInOut;
  CameraPose output_;
  Ref<Camera> camera_;  // this object's camera, which takes the field of view
};

// Keeps the active virtual cameras and the brains, and runs the brains once LateUpdate is over.
class CameraSystem : public WorldSystem {
 public:
  int order() const override { return 100; }
  void AfterLateUpdate() override;

  // Active virtual cameras in activation order.
  std::vector<VirtualCamera*> activeCameras() const;
  // CameraBrain::ChooseLive of activeCameras(), without making the list.
  VirtualCamera* LiveCandidate() const;
  void Register(VirtualCamera* camera);
  void Unregister(VirtualCamera* camera);
  void Register(CameraBrain* brain);
  void Unregister(CameraBrain* brain);
  std::uint64_t NextActivationStamp() { return ++stamp_; }

 private:
  template <class T>
  struct Entry {
    std::shared_ptr<ObjectLife> life;
    T* ptr;
  };
  std::vector<Entry<VirtualCamera>> cameras_;
  std::vector<Entry<CameraBrain>> brains_;
  std::uint64_t stamp_ = 0;
};

}  // namespace engine
