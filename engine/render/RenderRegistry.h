#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;

// What one world has to draw: its enabled cameras, lights, mesh renderers and particle systems,
// each in the order they were enabled, and its look settings. The world owns it, so that two
// worlds (a test's nested one, say) never see each other's.
class RenderRegistry : public WorldSystem {
 public:
  // The current world's registry, made on first use; null when there is no world.
  static RenderRegistry* Current();
  // The current world's registry if it has one; nothing is made.
  static RenderRegistry* Find();

  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleSystem*> particleSystems;
  RenderSettings settings;

  // One scene's sky never leaks into the next.
  void OnSceneUnloading(Scene& /*scene*/) override { settings = RenderSettings{}; }
};

// Enlisting helpers for the components' OnEnable and OnDisable.
template <class T>
void Enlist(std::vector<T*> RenderRegistry::*list, T* item) {
  if (RenderRegistry* r = RenderRegistry::Current()) (r->*list).push_back(item);
}
template <class T>
void Delist(std::vector<T*> RenderRegistry::*list, T* item) {
  RenderRegistry* r = RenderRegistry::Find();
  if (!r) return;
  // Listed once per OnEnable, so the first match is the only one: found and taken out without
  // moving the whole list element by element (a level's first frame switches hundreds of
  // scenery parts off). The order stays, for drawing.
  std::vector<T*>& items = r->*list;
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  it = items.erase(it);
  assert(std::find(it, items.end(), item) == items.end());
}
// The list of the current world, or an empty one.
template <class T>
const std::vector<T*>& Listed(std::vector<T*> RenderRegistry::*list) {
  static const std::vector<T*> none;
  RenderRegistry* r = RenderRegistry::Find();
  return r ? r->*list : none;
}

}  // namespace engine
