#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TerrainTransformer;
class TextureOffsetter;

// Brings the march to a halt (on defeat): the ground and every scenery piece stop scrolling and
// nothing starts them again.
class WorldStopper : public engine::Component {
 public:
  std::vector<engine::Ref<TerrainTransformer>> terrains;
  engine::Ref<TextureOffsetter> offsetter;

  void Stop();
};

}  // namespace game
