/*
 * Puts a self-playing component into a scene when the command line has "autoplay", and otherwise
 * returns before creating anything. The controls and aims are appended one by one; the knob list
 * is assigned whole.
 */
#include "content/sandbox/SandboxPilotHook.h"

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/pilot/SandboxPilot.h"
#include "game/sandbox/ObjectManipulation.h"

namespace content {

void AddSandboxPilot(engine::Scene& scene, const SandboxPilotSetup& setup) {
  if (!engine::CommandLine::Has("autoplay")) return;
  auto* pilot = scene.CreateGameObject("SandboxPilot")->AddComponent<game::SandboxPilot>();
  for (game::ObjectManipulation* c : setup.controls) pilot->controls.push_back(c);
  pilot->knobs = setup.knobs;
  for (engine::GameObject* a : setup.aims) pilot->aims.push_back(a);
}

}  // namespace content
