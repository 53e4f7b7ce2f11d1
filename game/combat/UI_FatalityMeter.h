#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

namespace game {

class Vorn_DollController;

// The finishing-blow meter: a marker swings along a scale, and the first tap anywhere picks a
// finishing animation from the zone the marker is in — green in the middle, yellow to the sides,
// red at the ends. The meter then hides, with the director's prompt.
class UI_FatalityMeter : public engine::Component {
 public:
  // Phase units per second of scaled time: one sweep end to end takes 4/3 s.
  static constexpr float kSweepSpeed = 1.5f;

  enum class Zone { Green, Yellow, Red };

  engine::Ref<engine::RectTransform> MeterFinger;
  engine::Ref<engine::RectTransform> MeterScale;
  float meterTm = 0.0f;
  engine::Ref<engine::Animator> PlrAnimator;
  engine::Ref<Vorn_DollController> MyDoll;
  bool pingpong = false;
  std::vector<int> GreenFatality;
  std::vector<int> YellowFatality;
  std::vector<int> RedFatality;

  // The zone of a marker phase: |phase| × 2 rounded half to even, 0 green, 1 yellow, else red.
  static Zone ZoneOf(float phase);
  const std::vector<int>& ListOf(Zone zone) const;

  // The number the last tap picked, -1 before any; and how many taps have picked one.
  int chosenFatality() const { return chosen_; }
  int choices() const { return choices_; }

  void Update() override;

 private:
  // Picks from the zone's list and starts the finish; false (and a warning, once per zone) when
  // that list is empty, in which case the tap changes nothing.
  bool Choose();
  void Advance();

  int chosen_ = -1;
  int choices_ = 0;
  bool warnedEmpty_[3] = {false, false, false};
};

}  // namespace game
