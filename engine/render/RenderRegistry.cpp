/*
 * Gets the current world's registry: Current may create it, while Find returns only what already
 * exists.
 */
#include "engine/render/RenderRegistry.h"

namespace engine {

RenderRegistry* RenderRegistry::Current() {
  World* w = World::CurrentOrNull();
  return w ? &w->System<RenderRegistry>() : nullptr;
}

RenderRegistry* RenderRegistry::Find() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<RenderRegistry>() : nullptr;
}

}  // namespace engine
