#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;

// Scenes are named builders. LoadScene replaces the active scene at the start of the next frame
// and then sends sceneLoaded.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registrations are process-wide, like the scenes of a build.
  static void Register(std::string name, Builder builder);
  static bool Exists(std::string_view name);
  static std::vector<std::string> RegisteredNames();  // sorted

  // Returns false (with an error line) for a name that is not registered.
  static bool LoadScene(std::string_view name);
  // Loads at once, without waiting for the next frame (start-up and tests).
  static bool LoadSceneImmediate(std::string_view name);
  static Scene* GetActiveScene();
  static std::string activeSceneName();
  static bool loadPending();

  // Sent after a scene has been built and its objects have woken, with the scene (per world).
  static Event<Scene&>& sceneLoaded();

  // Runs a registered builder into a scene (the world's loading step uses it).
  static void Build(std::string_view name, Scene& scene);
};

}  // namespace engine
