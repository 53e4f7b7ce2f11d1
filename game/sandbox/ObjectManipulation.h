#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
struct Prefab;
struct Sprite;
}  // namespace engine

namespace game {

class DollController;
class TestRecordingUI;

// One object the player can drag; with the constraint it stays within DistanceLimit of
// DistanceObject.
struct ManipulativeObject {
  engine::Ref<engine::GameObject> Object;
  bool useDistanceConstraint = false;
  engine::Ref<engine::GameObject> DistanceObject;
  float DistanceLimit = 0.0f;
};

// The free-play drag control: a knob on the canvas for each object; the pointer grabs the
// nearest knob and drags its object across the drag plane by the movement of the point where
// the pointer's ray meets the plane. The knobs of a knocked-out doll (an object below a disabled
// DollController) are hidden and cannot be grabbed: moving its targets would move nothing.
class ObjectManipulation : public engine::Component {
 public:
  std::vector<ManipulativeObject> Manipulatable;
  const engine::Prefab* KnobPrefab = nullptr;
  // One knob per entry of Manipulatable, same order; anchored at the canvas's lower left.
  std::vector<engine::Ref<engine::RectTransform>> Knobs;
  engine::Ref<engine::RectTransform> Canvas;
  engine::Ref<engine::GameObject> RaycastPlane;  // only its layer matters
  int RaycastPlaneLayer = 0;                     // layer mask of the drag ray
  const engine::Sprite* OffKnob = nullptr;
  const engine::Sprite* OnKnob = nullptr;
  // Told to stop recording when the finger is lifted after a drag.
  engine::Ref<TestRecordingUI> DemoRecorder;

  glm::vec3 lastRayPos{0.0f};
  glm::vec3 deltaPos{0.0f};
  bool touching = false;
  float cswratio = 1.0f;
  float cshratio = 1.0f;
  int currentmanipulation = -1;

  // How far the drag ray reaches, and how far from a knob a press may still grab it.
  static constexpr float kRayLength = 50.0f;
  static constexpr float kMaxPickDistance = 500.0f;

  // The index of the shown knob nearest to a canvas point, -1 when none is near enough.
  int PickKnob(glm::vec2 canvasPoint) const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void UpdateRatios();
  void ShowKnobs(bool shown);
  bool KnockedOut(size_t i) const;
  void HideKnockedOutKnobs();
  void Drag(glm::vec2 pointer);

  // The doll each entry's object belongs to, if any; same order as Manipulatable.
  std::vector<engine::Ref<DollController>> owners_;
};

}  // namespace game
