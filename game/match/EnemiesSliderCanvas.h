#pragma once

#include "engine/core/Component.h"

namespace game {

// The strip of upcoming enemies' faces. Only the count and the position are kept here; the
// faces themselves come with the level staging.
class EnemiesSliderCanvas : public engine::Component {
 public:
  int current = -1;

  void AddNewFace() { ++faceCount_; }
  // The previous face is done, the next one current.
  void Next() { ++current; }

  int faceCount() const { return faceCount_; }
  // Share of the faces marked done.
  float fillAmount() const {
    return faceCount_ > 0 ? static_cast<float>(current < 0 ? 0 : current) / faceCount_ : 0.0f;
  }

 private:
  int faceCount_ = 0;
};

}  // namespace game
