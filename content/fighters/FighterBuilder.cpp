#include "content/fighters/FighterBuilder.h"

#include <string>
#include <vector>

#include "content/FightLayers.h"
#include "content/Visuals.h"
#include "content/effects/FightEffects.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FaceController.h"
#include "game/combat/RagdollHandler.h"
#include "game/combat/RagdollItem.h"
#include "game/combat/TorsoLean.h"
#include "game/combat/Vorn_DollController.h"
#include "game/combat/Vorn_EnemiesAnimationControl.h"
#include "game/match/GyroMoveController.h"

namespace content {

namespace {

// The guard, standard build, root frame: fists before the chin, the lead one higher.
constexpr glm::vec3 kGuardHandL{-0.16f, 1.40f, 0.22f};
constexpr glm::vec3 kGuardHandR{0.16f, 1.48f, 0.24f};

// The enemies' attacks: "Num" picks one, "Blend" goes from a cautious to a full-force version.
constexpr const char* kEnemyAttacksAsset = "anim/enemy_attacks.json";
// The player's body animations: the finishing blows ("FatalityPower" 1..5, each with the clip
// event "FatalityHitConnect" where the blow lands and "FinishDone" as it ends) and "Victory".
constexpr const char* kPlayerBodyAsset = "anim/player_body.json";

enum class JointKind { None, Ball, Hinge };

struct PartDef {
  const char* name;
  Shape shape;
  glm::vec3 center;  // in the root's frame, standard build
  glm::vec3 size;    // box edges; sphere x = diameter; capsule x = diameter, y = whole height
  float mass;
  int parent;  // index of the part it hangs on, -1 for none
  JointKind joint;
  glm::vec3 jointAt;  // the joint's point, root frame
  glm::vec2 twist;    // ball: twist limits; hinge: min, max
  glm::vec2 swing;    // ball: swing limits
  float resist;
  bool kinematic;
  bool fast;  // continuous collision detection
  int color;  // 0 skin, 1 shirt, 2 trousers, 3 gloves, 4 shoes
};

// The limb drive's gravity term is an impulse of |g| each 0.02 s step, which holds a mass of 50:
// the head weighs that, and each hand or foot with the limb it hangs on weighs about that, so a
// limb floats at its target. Neighbours stay within a few times each other's mass so that the
// joints stay stiff.
// clang-format off
const PartDef kParts[] = {
  // name         shape           center                   size                      mass  par joint            jointAt                  twist           swing          res   kin    fast  col
  {"Pelvis",     Shape::Box,     {0.0f, 0.95f, 0.0f},     {0.34f, 0.20f, 0.20f},    60.f, -1, JointKind::None,  {0, 0, 0},               {0, 0},         {0, 0},        0.8f, true,  false, 2},
  {"Torso",      Shape::Box,     {0.0f, 1.31f, 0.0f},     {0.40f, 0.50f, 0.24f},    60.f,  0, JointKind::Ball,  {0.0f, 1.06f, 0.0f},     {-10, 10},      {10, 10},      0.8f, true,  false, 1},
  {"Head",       Shape::Sphere,  {0.0f, 1.73f, 0.02f},    {0.26f, 0.26f, 0.26f},    50.f,  1, JointKind::Ball,  {0.0f, 1.58f, 0.0f},     {-30, 30},      {40, 35},      0.4f, false, true,  0},
  {"UpperArm_L", Shape::Capsule, {-0.27f, 1.38f, 0.0f},   {0.12f, 0.32f, 0.0f},     12.f,  1, JointKind::Ball,  {-0.27f, 1.52f, 0.0f},   {-60, 60},      {130, 110},      0.7f, false, false, 1},
  {"LowerArm_L", Shape::Capsule, {-0.27f, 1.07f, 0.0f},   {0.10f, 0.30f, 0.0f},     12.f,  3, JointKind::Hinge, {-0.27f, 1.22f, 0.0f},   {-130, 5},      {0, 0},        0.7f, false, true,  0},
  {"Hand_L",     Shape::Box,     {-0.27f, 0.86f, 0.0f},   {0.08f, 0.12f, 0.10f},    26.f,  4, JointKind::Ball,  {-0.27f, 0.92f, 0.0f},   {-10, 10},      {30, 20},      0.7f, false, true,  3},
  {"UpperArm_R", Shape::Capsule, {0.27f, 1.38f, 0.0f},    {0.12f, 0.32f, 0.0f},     12.f,  1, JointKind::Ball,  {0.27f, 1.52f, 0.0f},    {-60, 60},      {130, 110},      0.7f, false, false, 1},
  {"LowerArm_R", Shape::Capsule, {0.27f, 1.07f, 0.0f},    {0.10f, 0.30f, 0.0f},     12.f,  6, JointKind::Hinge, {0.27f, 1.22f, 0.0f},    {-130, 5},      {0, 0},        0.7f, false, true,  0},
  {"Hand_R",     Shape::Box,     {0.27f, 0.86f, 0.0f},    {0.08f, 0.12f, 0.10f},    26.f,  7, JointKind::Ball,  {0.27f, 0.92f, 0.0f},    {-10, 10},      {30, 20},      0.7f, false, true,  3},
  {"Thigh_L",    Shape::Capsule, {-0.1f, 0.63f, 0.0f},    {0.16f, 0.44f, 0.0f},     14.f,  0, JointKind::Ball,  {-0.1f, 0.84f, 0.0f},    {-20, 20},      {60, 30},      0.7f, false, false, 2},
  {"Shin_L",     Shape::Capsule, {-0.1f, 0.24f, 0.0f},    {0.13f, 0.40f, 0.0f},     12.f,  9, JointKind::Hinge, {-0.1f, 0.43f, 0.0f},    {-5, 130},      {0, 0},        0.7f, false, true,  2},
  {"Foot_L",     Shape::Box,     {-0.1f, 0.045f, 0.05f},  {0.10f, 0.07f, 0.24f},    26.f, 10, JointKind::Ball,  {-0.1f, 0.07f, 0.0f},    {-10, 10},      {25, 15},      0.7f, false, true,  4},
  {"Thigh_R",    Shape::Capsule, {0.1f, 0.63f, 0.0f},     {0.16f, 0.44f, 0.0f},     14.f,  0, JointKind::Ball,  {0.1f, 0.84f, 0.0f},     {-20, 20},      {60, 30},      0.7f, false, false, 2},
  {"Shin_R",     Shape::Capsule, {0.1f, 0.24f, 0.0f},     {0.13f, 0.40f, 0.0f},     12.f, 12, JointKind::Hinge, {0.1f, 0.43f, 0.0f},     {-5, 130},      {0, 0},        0.7f, false, true,  2},
  {"Foot_R",     Shape::Box,     {0.1f, 0.045f, 0.05f},   {0.10f, 0.07f, 0.24f},    26.f, 13, JointKind::Ball,  {0.1f, 0.07f, 0.0f},     {-10, 10},      {25, 15},      0.7f, false, true,  4},
};
// clang-format on
// Solver iterations on a fighting body's joints.
constexpr int kFightingSolverIterations = 12;

constexpr int kHead = 2, kHandL = 5, kHandR = 8, kFootL = 11, kFootR = 14, kTorso = 1;

// The head rests rolled a quarter turn about the facing axis: the player's head aim names its
// rotations in that frame (Euler (0, 90, 270) for straight ahead when facing +x).
const glm::quat kHeadRest = engine::QuatFromEuler(glm::vec3(0.0f, 0.0f, 270.0f));

// Driven parts are damped hard so that the drive's quadratic pull settles instead of ringing;
// the limbs between them a little.
float DragOf(int part, const DriveTuning& drive) {
  switch (part) {
    case kHead:
      return drive.headDrag;
    case kHandL:
    case kHandR:
      return drive.handDrag;
    case kFootL:
    case kFootR:
      return drive.footDrag;
    default:
      return drive.limbDrag;
  }
}

glm::vec3 Scaled(glm::vec3 p, const FighterLook& look) {
  return {p.x * look.bulk, p.y * look.height, p.z * look.bulk};
}

glm::vec3 ScaledSize(const PartDef& d, const FighterLook& look) {
  switch (d.shape) {
    case Shape::Sphere:
      return glm::vec3(d.size.x * look.height);
    case Shape::Capsule:
      return {d.size.x * look.bulk, d.size.y * look.height, 0.0f};
    default:
      return {d.size.x * look.bulk, d.size.y * look.height, d.size.z * look.bulk};
  }
}

glm::vec4 ColorOf(int index, const FighterLook& look) {
  const glm::vec4 colors[] = {look.skin, look.shirt, look.trousers, look.gloves, look.shoes};
  return colors[index];
}

}  // namespace

engine::GameObject* BuildFighter(engine::Transform* parent, const FighterDesign& design) {
  const FighterLook& look = design.look;
  engine::GameObject* root = engine::NewGameObject(design.name, parent);
  const int layer = design.enemy ? EnemyLayer() : PlayerLayer();
  root->SetLayer(layer);

  // Every part hangs straight under the root: the root carries the kinematic pelvis and torso,
  // and moving it (spawn, revival) takes the whole body along.
  std::vector<engine::GameObject*> parts;
  std::vector<engine::Rigidbody*> bodies;
  for (const PartDef& d : kParts) {
    engine::GameObject* part = engine::NewGameObject(d.name, root->transform());
    part->SetLayer(layer);
    const glm::vec3 center = Scaled(d.center, look);
    part->transform()->SetLocalPosition(center);
    const int index = static_cast<int>(&d - kParts);
    if (index == kHead) part->transform()->SetLocalRotation(kHeadRest);
    const glm::vec3 size = ScaledSize(d, look);
    switch (d.shape) {
      case Shape::Box: {
        auto* c = part->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        break;
      }
      case Shape::Sphere: {
        auto* c = part->AddComponent<engine::SphereCollider>();
        c->SetRadius(size.x * 0.5f);
        break;
      }
      default: {
        auto* c = part->AddComponent<engine::CapsuleCollider>();
        c->SetRadius(size.x * 0.5f);
        c->SetHeight(size.y);
        c->SetDirection(1);
        break;
      }
    }
    auto* rb = part->AddComponent<engine::Rigidbody>();
    // Masses do not follow the build: the drive's gravity term is tuned to them.
    rb->SetMass(d.mass);
    rb->SetIsKinematic(d.kinematic && !design.bodyOnly);
    rb->SetDrag(DragOf(index, design.drive));
    rb->SetAngularDrag(2.0f);
    rb->SetSolverIterations(kFightingSolverIterations);
    if (d.fast) rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    if (!design.bodyOnly) {
      auto* item = part->AddComponent<game::RagdollItem>();
      item->resist = d.resist;
      item->ItsHead = index == kHead;
    }
    AddPartVisual(part, d.shape, size, ColorOf(d.color, look));
    parts.push_back(part);
    bodies.push_back(rb);
  }

  // Joints once every body exists; each anchor is the joint's point in the part's own frame.
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartDef& d = kParts[i];
    if (d.joint == JointKind::None) continue;
    const glm::vec3 anchor = glm::inverse(parts[i]->transform()->localRotation()) *
                             (Scaled(d.jointAt, look) - Scaled(d.center, look));
    engine::Joint* joint = nullptr;
    if (d.joint == JointKind::Ball) {
      auto* j = parts[i]->AddComponent<engine::CharacterJoint>();
      // The axes are the part's own: up the body and across it, whatever the part's turn.
      const glm::quat inverse = glm::inverse(parts[i]->transform()->localRotation());
      j->SetAxis(inverse * glm::vec3(0.0f, 1.0f, 0.0f));
      j->SetSwingAxis(inverse * glm::vec3(1.0f, 0.0f, 0.0f));
      j->SetTwistLimits(d.twist.x, d.twist.y);
      j->SetSwingLimits(d.swing.x, d.swing.y);
      joint = j;
    } else {
      auto* j = parts[i]->AddComponent<engine::HingeJoint>();
      j->SetAxis(glm::vec3(1.0f, 0.0f, 0.0f));
      j->SetLimits(true, d.twist.x, d.twist.y);
      joint = j;
    }
    joint->SetAnchor(anchor);
    joint->SetConnectedBody(bodies[static_cast<size_t>(d.parent)]);
    joint->SetEnableCollision(false);
  }

  if (design.bodyOnly) {
    engine::NewGameObject("Face", parts[kHead]->transform())->AddComponent<game::FaceController>();
    return root;
  }

  auto* body = root->AddComponent<game::RagdollHandler>();
  for (engine::Rigidbody* rb : bodies) body->ragdoll.push_back(rb);
  body->liveSolverIterations = kFightingSolverIterations;
  for (engine::GameObject* part : parts)
    if (auto* item = part->GetComponent<game::RagdollItem>()) item->parent = body;

  auto* fighter = root->AddComponent<game::Vorn_DollController>();
  if (design.drive.headLean > 0.0f) {
    auto* lean = root->AddComponent<game::TorsoLean>();
    lean->fighter = fighter;
    lean->torso = bodies[kTorso];
    lean->waist = Scaled(kParts[kTorso].jointAt, look);
    lean->maxLean = design.drive.headLean;
  }
  fighter->maxHp = design.stats.maxHp;
  fighter->Damage = design.stats.Damage;
  fighter->MinHitVelocity = design.stats.MinHitVelocity;
  fighter->MyBody = bodies[kTorso];
  fighter->MyHead = bodies[kHead];

  // Targets: the head's at the head, the hands' in a guard before the chest, the feet's where
  // the feet stand. They hang on one rig, scaled to the build, so that one target animation of
  // the standard build fits every enemy. The limb drive pulls the parts toward them.
  engine::GameObject* rig = engine::NewGameObject("Targets", root->transform());
  rig->transform()->SetLocalScale(glm::vec3(look.bulk, look.height, look.bulk));
  struct Limb {
    game::BoneTargetInfo* info;
    int part;
    const char* target;
    glm::vec3 at;
    float force;
    bool useAngles;
  };
  const DriveTuning& drive = design.drive;
  const Limb limbs[] = {
      {&fighter->head, kHead, "Target_Head", kParts[kHead].center, drive.headForce, true},
      {&fighter->LHand, kHandL, "Target_Hand_L", kGuardHandL, drive.rearHandForce, false},
      {&fighter->RHand, kHandR, "Target_Hand_R", kGuardHandR, drive.leadHandForce, false},
      {&fighter->RFoot, kFootR, "Target_Foot_R", kParts[kFootR].center, drive.footForce, false},
      {&fighter->LFoot, kFootL, "Target_Foot_L", kParts[kFootL].center, drive.footForce, false},
  };
  for (const Limb& l : limbs) {
    l.info->Bone = parts[static_cast<size_t>(l.part)];
    engine::GameObject* t = engine::NewGameObject(l.target, rig->transform());
    t->transform()->SetLocalPosition(l.at);
    if (l.part == kHead) t->transform()->SetLocalRotation(kHeadRest);
    l.info->Target = t;
    l.info->Force = l.force;
    l.info->UseAngles = l.useAngles;
  }
  if (design.enemy) {
    // The enemy's attacks move its targets; the attack routine picks them.
    auto* animator = rig->AddComponent<engine::Animator>();
    animator->SetController(kEnemyAttacksAsset);
    fighter->pointsAnimator = animator;
    rig->AddComponent<game::Vorn_EnemiesAnimationControl>()->pointsAnimator = animator;
  } else {
    // Off while the handles hold the targets: an animator writes every target it animates each
    // frame. The finishing blow and the victory switch it on.
    auto* animator = rig->AddComponent<engine::Animator>();
    animator->SetController(kPlayerBodyAsset);
    animator->SetEnabled(false);
    fighter->baseAnimator = animator;

    // The finishing blows' glows, by number: on the limbs each finishing animation strikes
    // with (none for 0).
    engine::Transform* handL = parts[kHandL]->transform();
    engine::Transform* handR = parts[kHandR]->transform();
    engine::Transform* footR = parts[kFootR]->transform();
    const std::vector<std::vector<engine::Transform*>> strikers = {
        {}, {handR}, {handL}, {footR}, {handL, handR}, {handR}};
    fighter->FatalFX.push_back(nullptr);
    for (size_t n = 1; n < strikers.size(); ++n) {
      const std::string name = "FinishGlow_" + std::to_string(n);
      fighter->FatalFX.push_back(BuildFinishingGlow(root->transform(), name.c_str(), strikers[n]));
    }
  }

  engine::GameObject* lookPoints = engine::NewGameObject("BattleLookPoints", root->transform());
  lookPoints->transform()->SetLocalPosition(glm::vec3(0.0f, 1.2f * look.height, 0.0f));
  fighter->battleLookPointParent = lookPoints;
  engine::GameObject* fatality = engine::NewGameObject("FatalityLookPoint", root->transform());
  fatality->transform()->SetLocalPosition(glm::vec3(0.0f, 1.4f * look.height, 0.0f));
  fighter->FatalityLookPoint = fatality;
  engine::GameObject* grip = engine::NewGameObject("WeaponParent", parts[kHandR]->transform());
  grip->transform()->SetLocalPosition(glm::vec3(0.0f, -0.04f * look.height, 0.0f));
  fighter->weaponParent = grip;
  engine::GameObject* face = engine::NewGameObject("Face", parts[kHead]->transform());
  fighter->faceController = face->AddComponent<game::FaceController>();

  if (design.enemy) {
    // It sways a little between the wander points while it fights, and is carried off briskly.
    auto* mover = root->AddComponent<game::GyroMoveController>();
    mover->speed = 0.4f;
    mover->switchTimerMin = 1.5f;
    mover->switchTimerMax = 3.0f;
    // The hips: once the corpse has flown a while they freeze, and the limbs hanging on them
    // settle and sleep.
    mover->rb = bodies[0];
    fighter->SetEnabled(false);
    body->SetLimp(true);  // until it has walked in
    root->SetActive(false);
  }
  return root;
}

}  // namespace content
