// The recorder on its own: drag the blue doll within the stamina bar's budget; the green doll
// plays the move back at once, and the next recording starts.

#include "content/Builders.h"
#include "content/Registry.h"
#include "content/sandbox/SandboxDoll.h"
#include "content/sandbox/SandboxPilotHook.h"
#include "content/sandbox/SandboxStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/combat/FaceController.h"
#include "game/props/Restart.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollFaces.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/TestRecordingUI.h"

namespace content {

namespace {

using engine::GameObject;

void BuildRecordingLab(engine::Scene& scene) {
  GameObject* focus = Point(scene, "Focus", {0.0f, 1.0f, 0.0f});
  GameObject* view =
      CameraPoint(scene, "View", {0.0f, 1.5f, -4.8f}, focus->transform()->position());
  SandboxStage stage = BuildSandboxStage(scene, view, focus);

  SandboxDollSetup donorSetup;
  donorSetup.name = "Donor";
  donorSetup.layer = SandboxLayers::Doll(0);
  donorSetup.at = {-0.7f, 0.0f, 0.0f};
  donorSetup.yaw = 120.0f;  // a little toward the camera: near and far limbs show apart
  SandboxDollSetup playerSetup = donorSetup;
  playerSetup.name = "Player";
  playerSetup.layer = SandboxLayers::Doll(1);
  playerSetup.at = {0.7f, 0.0f, 0.0f};
  playerSetup.look.shirt = {0.25f, 0.7f, 0.35f, 1.0f};
  playerSetup.look.trousers = {0.15f, 0.3f, 0.18f, 1.0f};
  SandboxDoll donor = BuildSandboxDoll(nullptr, donorSetup);
  SandboxDoll player = BuildSandboxDoll(nullptr, playerSetup);
  // Nothing to fight here.
  donor.controller->Killable = false;
  player.controller->Killable = false;
  stage.faces->faces = {donor.face, player.face};

  game::ObjectManipulation* knobs = AddKnobs(stage, "DonorKnobs", donor.handles);
  auto* recorder = scene.CreateGameObject("Recorder")->AddComponent<game::TestRecordingUI>();
  recorder->Donor = donor.recording;
  recorder->Player = player.recording;
  recorder->RecTime = 2.0f;
  recorder->PerDistanceTimer = 0.5f;
  recorder->AutoPlay = true;
  recorder->DemoManip = knobs;
  recorder->FillImg = BuildStaminaBar(stage.canvas, 250.0f);
  knobs->DemoRecorder = recorder;

  Caption(stage.canvas, "Title", "RECORDING LAB", 90.0f, 64.0f, true);
  Caption(stage.canvas, "Hint", "drag the blue doll: green plays it back", 170.0f, 36.0f, true);
  scene.CreateGameObject("Restart")->AddComponent<game::Restart>()->restartKey = engine::Key('r');

  // The pilot punches and kicks at the space in front of the donor.
  SandboxPilotSetup pilot;
  pilot.controls = {knobs};
  pilot.knobs = {1, 2, 3, 4};
  pilot.aims = {Point(scene, "AimHigh", {0.1f, 1.6f, 0.0f}),
                Point(scene, "AimLow", {0.0f, 1.0f, 0.0f})};
  AddSandboxPilot(scene, pilot);
}

}  // namespace

VORN_REGISTER_SCENE("RecordingLab", BuildRecordingLab)

}  // namespace content
