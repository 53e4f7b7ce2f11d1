// The two-step duel: the red doll's three moves are recorded and shown, the player records
// three answers with the blue doll, then both play at once and the one knocked out loses.

#include <string>

#include "content/Builders.h"
#include "content/Registry.h"
#include "content/sandbox/SandboxDoll.h"
#include "content/sandbox/SandboxPilotHook.h"
#include "content/sandbox/SandboxStage.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/combat/FaceController.h"
#include "game/props/Restart.h"
#include "game/sandbox/CameraFollow.h"
#include "game/sandbox/DemoOpponent.h"
#include "game/sandbox/DemoTwoStepRec.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollFaces.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/ObjectManipulation.h"
#include "game/sandbox/TestRecordingUI.h"

namespace content {

namespace {

using engine::GameObject;

// The dolls stand 0.76 apart. These two values also aim the cameras that look at a single doll, so
// moving a doll here moves its views with it.
constexpr float kRedX = 0.38f;
constexpr float kBlueX = -0.38f;

// The winner's cheer: both fists pumped over the head, on the doll's target rig.
const engine::AnimatorController* CheerController() {
  using Key = engine::AnimationClipBuilder::Key;
  // Each hand's first and last keys are equal, so the 0.8 s loop wraps without a jump. The hands
  // are half a cycle apart: at 0.4 s the left is up at 2.0 while the right is down at 1.55. The
  // curve names are those of the rig's children, so the animator belongs on the rig object.
  return engine::AnimatorControllerBuilder("DollCheer")
      .Clip(engine::AnimationClipBuilder("Cheer")
                .Length(0.8f)
                .Loop()
                .Curve("Target_Hand_L", "position",
                       {Key{0.0f, {-0.3f, 1.55f, 0.1f}}, Key{0.4f, {-0.35f, 2.0f, 0.05f}},
                        Key{0.8f, {-0.3f, 1.55f, 0.1f}}})
                .Curve("Target_Hand_R", "position",
                       {Key{0.0f, {0.35f, 2.0f, 0.05f}}, Key{0.4f, {0.3f, 1.55f, 0.1f}},
                        Key{0.8f, {0.35f, 2.0f, 0.05f}}}))
      .State("Cheer", "Cheer")
      .DefaultState("Cheer")
      .Shared();
}

// Describes the red doll for both of its copies, the recorded one and the finalist. The fatal
// argument is a bit mask of layers, not a layer number like the argument before it; 0 means that
// no layer is fatal.
SandboxDollSetup Red(const char* name, int layer, int fatal) {
  SandboxDollSetup s;
  s.name = name;
  s.layer = layer;
  s.at = {kRedX, 0.0f, 0.0f};
  s.yaw = -120.0f;  // turned a little toward the camera: near and far limbs show apart
  s.fatalLayers = fatal;
  s.knockEffects = {SandboxKnockTemplate()};
  s.look.shirt = {0.85f, 0.22f, 0.2f, 1.0f};
  s.look.trousers = {0.3f, 0.12f, 0.12f, 1.0f};
  s.look.gloves = {0.2f, 0.35f, 0.9f, 1.0f};
  return s;
}

// The counterpart of Red at the mirrored place and yaw. The look is left alone, so this doll wears
// the default colours of the setup.
SandboxDollSetup Blue(const char* name, int layer, int fatal) {
  SandboxDollSetup s;
  s.name = name;
  s.layer = layer;
  s.at = {kBlueX, 0.0f, 0.0f};
  s.yaw = 120.0f;
  s.fatalLayers = fatal;
  s.knockEffects = {SandboxKnockTemplate()};
  return s;
}

engine::Animator* AddCheer(const SandboxDoll& doll) {
  auto* animator = doll.rig->AddComponent<engine::Animator>();
  animator->SetController(CheerController());
  // Kept off because a running cheer would drive the same hand targets that the finalist's
  // recording lists in RecordedObjects. The returned pointer is what lets the duel switch it on
  // later.
  animator->SetEnabled(false);
  return animator;
}

// The outer object carries the position and the inner one the flat scale and the mesh, so the grid
// can be moved without touching its proportions.
GameObject* BuildPlanningGrid(engine::Scene& scene, glm::vec3 at) {
  GameObject* grid = Point(scene, "PlanningGrid", at);
  GameObject* look = engine::NewGameObject("Look", grid->transform());
  look->transform()->SetLocalScale({3.0f, 2.4f, 0.02f});
  auto* r = engine::MeshRenderer::Add(look, engine::PrimitiveType::Box,
                                      glm::vec4(0.5f, 0.7f, 1.0f, 0.35f));
  // Without this blend mode the 0.35 alpha given above would not let the dolls show through the
  // panel.
  r->material->blendMode = engine::BlendMode::Transparent;
  r->material->mainTexture =
      engine::Texture::Checker(64, 8, glm::vec4(1.0f), glm::vec4(0.6f, 0.75f, 1.0f, 1.0f));
  r->castShadows = false;
  return grid;
}

// A smaller line under a caption, shown with it: after the bout, how to have another.
void AddLineBelow(GameObject* caption, const char* text) {
  GameObject* line = ui::Rect("Again", caption, {0.5f, 0.0f}, {0.0f, -64.0f}, {1000.0f, 56.0f});
  ui::Label(line, text, 40.0f, glm::vec4(1.0f), 3.2f);
}

// Builds the whole scene in dependency order: the stage and its camera points, the collision
// layers, the four dolls, the two recorders, and last the DemoTwoStepRec and the pilot, which
// point at all of these. Each side has two dolls: the recorded one is the donor of the moves and
// the finalist plays them back.
void BuildRecordingDemo(engine::Scene& scene) {
  const glm::vec3 mid{0.0f, 1.1f, 0.0f};
  GameObject* wide = CameraPoint(scene, "State1Cam", {0.0f, 1.5f, -4.4f}, mid);
  SandboxStage stage = BuildSandboxStage(scene, wide, nullptr);
  // Each camera point below is given its own position to look at, so the follower has no shared
  // focus.
  stage.follow->FocusPoint = nullptr;
  GameObject* onRed = CameraPoint(scene, "State2Cam", {0.9f, 1.5f, -3.4f}, {kRedX, 1.1f, 0.0f});
  GameObject* onBlue = CameraPoint(scene, "State3Cam", {-0.9f, 1.5f, -3.4f}, {kBlueX, 1.1f, 0.0f});
  GameObject* bout = CameraPoint(scene, "State5Cam", {0.0f, 1.4f, -4.0f}, mid);
  // The two outcome views mirror each other, and each closes in on the winner: blue when the
  // player wins, red when he loses.
  GameObject* win = CameraPoint(scene, "WinCam", {-0.6f, 1.3f, -2.8f}, {kBlueX, 1.2f, 0.0f});
  GameObject* fail = CameraPoint(scene, "FailCam", {0.6f, 1.3f, -2.8f}, {kRedX, 1.2f, 0.0f});

  // Each doll as recorded and, apart, as it fights the final bout: the recorded ones never
  // touch each other, the finalists knock each other out.
  SandboxLayers::SetUp();
  // Indices 0 to 3 stand for layers 10, 11, 12 and 15, so the numbers are not consecutive; go
  // through Doll() instead of adding to a layer.
  const int redRec = SandboxLayers::Doll(0), blueRec = SandboxLayers::Doll(1);
  const int redFinal = SandboxLayers::Doll(2), blueFinal = SandboxLayers::Doll(3);
  engine::Physics::IgnoreLayerCollision(redRec, blueRec, true);
  // These four pairs, with the one above and the self-collisions switched off in SetUp, leave red
  // finalist against blue finalist as the only doll pair not ignored.
  for (int rec : {redRec, blueRec})
    for (int fin : {redFinal, blueFinal}) engine::Physics::IgnoreLayerCollision(rec, fin, true);
  SandboxDoll red = BuildSandboxDoll(nullptr, Red("RedDoll", redRec, 0));
  SandboxDoll blue = BuildSandboxDoll(nullptr, Blue("BlueDoll", blueRec, 0));
  // Each finalist's mask names the other's layer. Here blueFinal is 15, so the mask is 1 << 15 =
  // 32768; it goes to the KillableCollider on the head and on the torso.
  SandboxDoll redFin = BuildSandboxDoll(nullptr, Red("RedFinalist", redFinal, 1 << blueFinal));
  SandboxDoll blueFin = BuildSandboxDoll(nullptr, Blue("BlueFinalist", blueFinal, 1 << redFinal));
  for (const SandboxDoll* d : {&red, &blue}) d->controller->Killable = false;
  for (const SandboxDoll* d : {&redFin, &blueFin}) {
    d->controller->Killable = false;  // until the bout
    // The finalists stand on the same spots as the recorded dolls, so showing both pairs at once
    // would put one doll inside another.
    d->root->SetActive(false);
  }
  stage.faces->faces = {red.face, blue.face, redFin.face, blueFin.face};

  // One bar serves both recorders and the duel itself, which works because the sides record in
  // turn.
  GameObject* stamina = BuildStaminaBar(stage.canvas, 250.0f);
  stamina->SetActive(false);

  // The game's recorder for the red doll, moved by the game itself.
  auto* first = scene.CreateGameObject("FirstPlayer")->AddComponent<game::TestRecordingUI>();
  // Donor is the doll being recorded and Player the one that plays the moves back. Both rigs come
  // from the same limb table, so their RecordedObjects lists match entry by entry.
  first->Donor = red.recording;
  first->Player = redFin.recording;
  first->RecTime = 1.2f;
  first->PerDistanceTimer = 0.5f;
  first->FillImg = stamina;
  auto* opponent = first->gameObject()->AddComponent<game::DemoOpponent>();
  opponent->recorder = first;
  GameObject* redRig = red.rig;
  // The names must be those of targets made by BuildSandboxDoll, as the result of Find is used at
  // once. The left foot is not among the limbs that move.
  for (const char* limb : {"Target_Hand_L", "Target_Hand_R", "Target_Foot_R"})
    opponent->limbs.push_back(redRig->transform()->Find(limb)->gameObject());
  opponent->reachFrom = redRig->transform()->Find("Target_Torso")->gameObject();
  // Aims come from the doll's root, not its rig: they are the body parts themselves, which may lag
  // behind their targets.
  opponent->aims = {blue.root->transform()->Find("Head")->gameObject(),
                    blue.root->transform()->Find("Torso")->gameObject()};

  // The player's recorder for the blue doll, through its knobs.
  game::ObjectManipulation* knobs = AddKnobs(stage, "BlueKnobs", blue.handles);
  // The red doll's moves come first, so the player's knobs start switched off.
  knobs->SetEnabled(false);
  auto* second = scene.CreateGameObject("SecondPlayer")->AddComponent<game::TestRecordingUI>();
  second->Donor = blue.recording;
  second->Player = blueFin.recording;
  // The player gets longer than the game to find the knob and swing.
  second->RecTime = 2.0f;
  second->PerDistanceTimer = 0.5f;
  second->FillImg = stamina;
  second->DemoManip = knobs;
  // Knobs and recorder point at each other, so both links have to be set.
  knobs->DemoRecorder = second;

  auto* demo = scene.CreateGameObject("DemoTwoStepRec")->AddComponent<game::DemoTwoStepRec>();
  demo->FirstPlayer = first;
  demo->SecondPlayer = second;
  // The same recording components that the recorders hold as Player, so the bout replays what was
  // recorded into them.
  demo->FirstPlayerFinal = redFin.recording;
  demo->SecondPlayerFinal = blueFin.recording;
  demo->FirstPlayerAnimator = AddCheer(redFin);
  demo->SecondPlayerAnimator = AddCheer(blueFin);
  demo->CamFollow = stage.follow;
  demo->State1Cam = wide;
  demo->State2Cam = onRed;
  demo->State3Cam = onBlue;
  demo->State5Cam = bout;
  demo->WinCam = win;
  demo->FailCam = fail;
  GameObject* canvas = stage.canvas;
  // Captions of one kind share an offset: 110 for prompts, 180 for move numbers, 300 for outcomes.
  // Two of the same kind would overlap, while a prompt and a move number fit on screen together.
  demo->TextIntro = Caption(canvas, "TextIntro", "HIS THREE MOVES", 110.0f, 60.0f, false);
  demo->TextFirst = Caption(canvas, "TextFirst", "YOUR FIRST ANSWER: DRAG!", 110.0f, 52.0f, false);
  demo->TextSecond = Caption(canvas, "TextSecond", "YOUR SECOND ANSWER", 110.0f, 52.0f, false);
  demo->TextThird = Caption(canvas, "TextThird", "YOUR THIRD ANSWER", 110.0f, 52.0f, false);
  demo->TextM1 = Caption(canvas, "TextM1", "MOVE 1", 180.0f, 48.0f, false);
  demo->TextM2 = Caption(canvas, "TextM2", "MOVE 2", 180.0f, 48.0f, false);
  demo->TextM3 = Caption(canvas, "TextM3", "MOVE 3", 180.0f, 48.0f, false);
  demo->TextWin = Caption(canvas, "TextWin", "YOU WIN!", 300.0f, 110.0f, false);
  demo->TextFail = Caption(canvas, "TextFail", "KNOCKED OUT", 300.0f, 110.0f, false);
  for (GameObject* outcome : {demo->TextWin.get(), demo->TextFail.get()})
    AddLineBelow(outcome, "R PLAYS AGAIN");
  demo->PlanGridPos = {0.0f, 1.2f, 0.4f};
  // Same x and z as the shown place and 5.2 lower, so the grid travels straight up and down. It
  // must be set before the next line, which builds the grid there.
  demo->PlanGridHidePos = {0.0f, -4.0f, 0.4f};
  demo->PlanningGrid = BuildPlanningGrid(scene, demo->PlanGridHidePos);
  demo->StaminaBar = stamina;
  // The key has to agree with the line under the outcome captions.
  scene.CreateGameObject("Restart")->AddComponent<game::Restart>()->restartKey = engine::Key('r');

  // The pilot answers with the blue doll's hands and feet, at where the red doll stands.
  SandboxPilotSetup pilot;
  pilot.controls = {knobs};
  // Indices into blue.handles, which keeps the dragged limbs in table order with the head at 0. So
  // 1 and 2 are the left and right hand, 3 and 4 the left and right foot.
  pilot.knobs = {1, 2, 3, 4};
  pilot.aims = {red.root->transform()->Find("Head")->gameObject(),
                red.root->transform()->Find("Torso")->gameObject()};
  AddSandboxPilot(scene, pilot);
}

}  // namespace

VORN_REGISTER_SCENE("RecordingDemo", BuildRecordingDemo)

}  // namespace content
