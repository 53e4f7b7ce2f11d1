#pragma once

#include <glm/glm.hpp>

#include "engine/canvas/EventSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

// An on-screen handle that drags one limb target in the world's x-y plane. Between drags it sits
// on the limb it belongs to, so the player sees where the hand, foot or head is; while dragged
// it moves the target by the pointer's travel (1.5 times the world width the camera shows at the
// target's depth for a drag across the whole screen), within MaxWidth / MaxHeight of where the
// target stood at the first frame. Pointer positions are read from the primary pointer, not from
// the event: a second finger never drives a second handle.
//
// Under a director it moves into the director's widget container and follows the limb the
// director names for its target (or the target itself without FollowToBone). Without a
// director it stays where it was built and follows its target.
class UI_Vorn_Manipulator : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler {
 public:
  // The limb target this handle moves (the object owning that transform); its parent when unset.
  engine::Ref<engine::GameObject> targetGO;
  // Added to the followed object's world position before it is projected.
  glm::vec3 offset{0.0f};
  float sensitivity = 10.0f;
  float percentScreenControlDepth = 0.5f;
  // How far (world units) the target may be dragged up or down, and left or right, from its
  // position at the first frame. A drag event that would leave the range loses that axis.
  float MaxHeight = 0.6f;
  float MaxWidth = 0.6f;
  engine::Ref<engine::Image> mainImage;
  const engine::Sprite* fullCircle = nullptr;   // shown while touched
  const engine::Sprite* emptyCircle = nullptr;  // shown otherwise
  float alphaFullCircle = 0.5f;
  // Horizontal drags move the target the opposite way.
  bool inverted = false;

  // --- state
  glm::vec3 old_pos{0.0f};  // pointer at the previous drag event, pixels
  float screenWidth = 0.0f;
  float screenHeight = 0.0f;
  bool follow = true;  // tracks the followed object every frame
  glm::vec3 startPosition{0.0f};
  float pixelControlDepthLine = 0.0f;
  float old_depth = 0.0f;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> boneGO;  // what the handle sits on
  glm::vec3 StartPosTargetGO{0.0f};        // centre of the drag limits
  float old_alpha = 1.0f;
  float w_width = 1.0f;   // world width the camera shows at the target's depth
  float w_height = 1.0f;  // and height
  float ForceHit = 0.0f;

  void Awake() override;
  void Start() override;
  // After all per-frame updates and the camera placement: on its limb as the frame shows it.
  void OnBeforeRender() override;
  // Hidden in the middle of a press or a drag, it gets neither the release nor the end of the
  // drag: it lets go here as they would, so that it comes back following its limb and the
  // target goes back to its rest.
  void OnDisable() override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Puts the handle on the screen point of its followed object; removes the component once its
  // target is gone.
  void PlaceOnFollowed();

 private:
  void SetLook(const engine::Sprite* sprite, float alpha);
  // The end of a drag: follow the limb again; the fighter that owns the target takes it back.
  void HandTargetBack();
  bool pressed_ = false;
};

}  // namespace game
