#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class ObjectManipulation;

// Plays the free-play scenes the way a person with a mouse would: it presses the primary
// pointer on a knob of whichever drag control is on, swings the pointer past one of the aim
// points, lets go and waits a moment. It acts only through injected pointer input; its choices
// come from the game's seeded random numbers. Adds "pilotDrags" to the run's report.
class SandboxPilot : public engine::Component {
 public:
  // The drag controls it may use, the first one on at the time.
  std::vector<engine::Ref<ObjectManipulation>> controls;
  // Knob indices it presses (all when empty).
  std::vector<int> knobs;
  // What it swings at.
  std::vector<engine::Ref<engine::GameObject>> aims;
  // Real seconds between letting go and the next press.
  float minPause = 0.3f;
  float maxPause = 0.9f;
  // Pointer speed in screen heights per second, and how far past the aim it carries the swing.
  float minSpeed = 1.2f;
  float maxSpeed = 2.4f;
  float minFollowThrough = 1.1f;
  float maxFollowThrough = 1.5f;
  int holdFrames = 6;

  int drags = 0;

  void Update() override;
  void OnApplicationQuit() override;

 private:
  enum class Phase { Waiting, Pressed, Swing, Hold };

  ObjectManipulation* ActiveControl() const;
  bool Begin(ObjectManipulation* control);
  void Release();

  Phase phase_ = Phase::Waiting;
  float pauseLeft_ = 0.6f;
  engine::Ref<ObjectManipulation> control_;
  glm::vec2 pointer_{0.0f};
  glm::vec2 end_{0.0f};
  float speed_ = 0.0f;  // pixels per second
  int framesLeft_ = 0;
};

}  // namespace game
