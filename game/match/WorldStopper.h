#pragma once

#include "engine/core/Component.h"

namespace game {

// Stops the scrolling scenery on defeat; comes with the level staging.
class WorldStopper : public engine::Component {
 public:
  void Stop() {}
};

}  // namespace game
