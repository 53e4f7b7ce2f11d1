#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class UI_Vorn_MainCanvas;

// The first-fight hint: an animated hand that presses the front hand's handle and flicks it
// toward the enemy's head, over and over, until the player's first blow lands. Then it is
// remembered in the settings (not in the profile: a new profile is not a new player) and never
// shown again. It steps aside while the pointer is down, while the handles are hidden, while
// the finishing prompt is up and in games played by the pilot. Put it on a screen canvas element;
// it moves its own object.
class FlickHint : public engine::Component {
 public:
  static constexpr const char* kDoneSetting = "tutorial.flickHintDone";

  // The director of the level (the scene's when not set).
  engine::Ref<UI_Vorn_MainCanvas> director;
  std::string handleName = "Manipulator_Hand_R";
  // What is shown and moved: the hand (its pivot at the fingertip), a ring that flares where
  // it presses and the trail it leaves.
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> pressRing;
  engine::Ref<engine::GameObject> trail;
  // One loop: press, flick, hold, rest (seconds of game time).
  float pressSeconds = 0.35f;
  float flickSeconds = 0.35f;
  float holdSeconds = 0.4f;
  float restSeconds = 0.5f;
  // The flick aims at the enemy's head and goes on past it: at least this far (canvas units),
  // and at least `reach` times the way there.
  float minTravel = 300.0f;
  float reach = 1.3f;

  bool done() const { return done_; }
  bool showing() const { return showing_; }
  // Where the flick from the handle at `from` toward the head at `to` ends, on a canvas of that
  // many pixels per unit.
  glm::vec2 FlickEnd(glm::vec2 from, glm::vec2 to, float pixelsPerUnit) const;
  // The fingertip's screen point at a time of the loop.
  glm::vec2 FingerAt(float loopTime, glm::vec2 from, glm::vec2 end) const;
  float loopSeconds() const { return pressSeconds + flickSeconds + holdSeconds + restSeconds; }

  void Start() override;
  // After the camera is placed: the enemy's head is where this frame draws it.
  void OnBeforeRender() override;

 private:
  void Show(bool value);
  void Finish();
  void Place(glm::vec2 from, glm::vec2 to);
  engine::GameObject* FindHandle() const;

  bool done_ = false;
  bool showing_ = true;
  float clock_ = 0.0f;
};

}  // namespace game
