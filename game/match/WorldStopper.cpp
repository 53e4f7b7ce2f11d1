/*
 * Passes a single halt call on to the ground and the scenery, skipping empty references.
 */
#include "game/match/WorldStopper.h"

#include "game/match/TerrainTransformer.h"
#include "game/match/TextureOffsetter.h"

namespace game {

void WorldStopper::Stop() {
  if (offsetter) offsetter->Stop();
  for (auto& terrain : terrains)
    if (terrain) terrain->Stop();
}

}  // namespace game
