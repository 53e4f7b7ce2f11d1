/*
 * Keeps a process-wide table from scene names to builder functions and passes load requests to the
 * current world. LoadScene checks the name and leaves it with the world as pending; the world's
 * loading step comes back through Build to fill the scene.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
  // Built on first use, so a Register call made during static initialisation finds it ready;
  // std::less<> lets a string_view be looked up without building a string.
  static std::map<std::string, SceneManager::Builder, std::less<>> builders;
  return builders;
}
}  // namespace

// A second registration under the same name replaces the first builder.
void SceneManager::Register(std::string name, Builder builder) { Builders()[std::move(name)] = std::move(builder); }

bool SceneManager::Exists(std::string_view name) { return Builders().find(name) != Builders().end(); }

std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (auto& [name, b] : Builders()) names.push_back(name);
  return names;  // a std::map is already sorted
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!Exists(name)) {
    Log::Error("No scene is named '" + std::string(name) + "'; the current scene stays");
    return false;
  }
  World::Current().SetPendingLoad(std::string(name));
  return true;
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
  return World::Current().LoadSceneNow(std::string(name));
}

Scene* SceneManager::GetActiveScene() { return &World::Current().activeScene(); }

std::string SceneManager::activeSceneName() { return World::Current().activeScene().name(); }

bool SceneManager::loadPending() { return !World::Current().pendingLoad().empty(); }

Event<Scene&>& SceneManager::sceneLoaded() { return World::Current().sceneLoaded(); }

void SceneManager::Build(std::string_view name, Scene& scene) {
  auto it = Builders().find(name);
  // A name registered with an empty function still passes Exists; calling it here would throw.
  if (it != Builders().end() && it->second) it->second(scene);
}

}  // namespace engine
