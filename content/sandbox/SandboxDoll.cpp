#include "content/sandbox/SandboxDoll.h"

#include "content/effects/FightEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/props/KillableCollider.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/DollRecording.h"
#include "game/sandbox/ObjectManipulation.h"

namespace content {

namespace {

constexpr int kDollLayers[] = {10, 11, 12, 15};
constexpr int kPropLayer = 13;
constexpr int kDragPlaneLayer = 14;
// As long as the fight keeps its knock flash.
constexpr float kKnockSeconds = 0.3f;

// Each driven part gets a lift of 50 units of mass a step. The limbs between driven parts hang
// half on either end, so the driven ends are weighed to carry exactly that: a doll left alone
// floats on its targets instead of sagging into its knees.
struct Weight {
  const char* part;
  float mass;
};
constexpr Weight kWeights[] = {
    {"Pelvis", 24.0f},                     // + half of each thigh and shin
    {"Torso", 26.0f},                      // + half of each arm
    {"Hand_L", 38.0f}, {"Hand_R", 38.0f},  // + the other half of the arm
    {"Foot_L", 37.0f}, {"Foot_R", 37.0f},  // + the other half of the leg
};
constexpr float kCoreDrag = 8.0f;

struct Limb {
  const char* part;
  const char* target;
  float force;
  bool useAngles;
  bool dragged;
  const char* reachFrom;  // the target it must stay near, when dragged
  float reach;
};
// clang-format off
const Limb kLimbs[] = {
  {"Pelvis", "Target_Pelvis", 12000.0f, true,  false, nullptr,         0.0f},
  {"Torso",  "Target_Torso",  12000.0f, true,  false, nullptr,         0.0f},
  {"Head",   "Target_Head",   4000.0f, false, true,  "Target_Torso",  0.45f},
  {"Hand_L", "Target_Hand_L", 3000.0f, false, true,  "Target_Torso",  0.8f},
  {"Hand_R", "Target_Hand_R", 3000.0f, false, true,  "Target_Torso",  0.8f},
  {"Foot_L", "Target_Foot_L", 2000.0f, false, true,  "Target_Pelvis", 1.0f},
  {"Foot_R", "Target_Foot_R", 2000.0f, false, true,  "Target_Pelvis", 1.0f},
};
// clang-format on

engine::GameObject* Child(engine::GameObject* root, const char* name) {
  engine::Transform* t = root->transform()->Find(name);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

int SandboxLayers::Doll(int index) {
  return kDollLayers[index];
}
int SandboxLayers::Prop() {
  return kPropLayer;
}
int SandboxLayers::DragPlane() {
  return kDragPlaneLayer;
}

void SandboxLayers::SetUp() {
  const char* names[] = {"DollA", "DollB", "DollC", "DollD"};
  for (int i = 0; i < 4; ++i) {
    engine::LayerMask::SetLayerName(Doll(i), names[i]);
    engine::Physics::IgnoreLayerCollision(Doll(i), Doll(i), true);
  }
  engine::LayerMask::SetLayerName(Prop(), "Prop");
  engine::LayerMask::SetLayerName(DragPlane(), "DragPlane");
  for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
    engine::Physics::IgnoreLayerCollision(DragPlane(), layer, true);
}

SandboxDoll BuildSandboxDoll(engine::Transform* parent, const SandboxDollSetup& setup) {
  FighterDesign design;
  design.name = setup.name;
  design.look = setup.look;
  design.bodyOnly = true;
  SandboxDoll doll;
  doll.root = BuildFighter(parent, design);
  doll.root->SetLayerRecursively(setup.layer);

  for (const Weight& w : kWeights)
    Child(doll.root, w.part)->GetComponent<engine::Rigidbody>()->SetMass(w.mass);
  for (const char* core : {"Pelvis", "Torso"})
    Child(doll.root, core)->GetComponent<engine::Rigidbody>()->SetDrag(kCoreDrag);

  // Targets start on their parts, so that the doll stands as built.
  doll.rig = engine::NewGameObject("Targets", doll.root->transform());
  doll.controller = doll.root->AddComponent<game::DollController>();
  doll.recording = doll.root->AddComponent<game::DollRecording>();
  for (const Limb& l : kLimbs) {
    engine::GameObject* part = Child(doll.root, l.part);
    engine::GameObject* target = engine::NewGameObject(l.target, doll.rig->transform());
    target->transform()->SetLocalPosition(part->transform()->localPosition());
    target->transform()->SetLocalRotation(part->transform()->localRotation());
    game::DollController::BoneTargetInfo bone;
    bone.Name = l.part;
    bone.Bone = part;
    bone.Target = target;
    bone.Force = l.force;
    bone.UseAngles = l.useAngles;
    doll.controller->Bones.push_back(bone);
    doll.recording->RecordedObjects.push_back(target);
  }
  for (const Limb& l : kLimbs) {
    if (!l.dragged) continue;
    game::ManipulativeObject handle;
    handle.Object = Child(doll.rig, l.target);
    handle.useDistanceConstraint = true;
    handle.DistanceObject = Child(doll.rig, l.reachFrom);
    handle.DistanceLimit = l.reach;
    doll.handles.push_back(handle);
  }

  for (const char* struck : {"Head", "Torso"}) {
    auto* killable = Child(doll.root, struck)->AddComponent<game::KillableCollider>();
    killable->MyDollController = doll.controller;
    killable->FatalLayers = setup.fatalLayers;
    killable->FXs = setup.knockEffects;
  }
  doll.face = doll.root->GetComponentInChildren<game::FaceController>(true);

  doll.root->transform()->SetPosition(setup.at);
  doll.root->transform()->SetEulerAngles(glm::vec3(0.0f, setup.yaw, 0.0f));
  return doll;
}

const engine::Prefab* SandboxKnockTemplate() {
  static const engine::Prefab* prefab =
      engine::RegisterPrefab("SandboxKnock", [](engine::Transform* parent) {
        engine::GameObject* flash = engine::Instantiate(KnockEffectTemplate(), parent);
        if (flash) engine::Destroy(flash, kKnockSeconds);
        return flash;
      });
  return prefab;
}

}  // namespace content
