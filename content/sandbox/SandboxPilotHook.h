#pragma once

#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {
class ObjectManipulation;
}

namespace content {

struct SandboxPilotSetup {
  std::vector<game::ObjectManipulation*> controls;
  std::vector<int> knobs;  // all when empty
  std::vector<engine::GameObject*> aims;
};

// With --autoplay, the pilot that plays the scene through its knobs.
void AddSandboxPilot(engine::Scene& scene, const SandboxPilotSetup& setup);

}  // namespace content
