// A physics exercise: boxes, spheres and a jointed chain dropped on the ground, one trigger
// volume. The report says how many bodies there are, how many came to rest and how many
// entered the trigger.

#include <string>

#include "content/Registry.h"
#include "content/Visuals.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

using engine::GameObject;

// Drops boxes, spheres and a jointed chain of capsules onto a ground box and publishes what
// happens through RunReport. The scene builder makes every falling object through one helper,
// which gives it a position, a Rigidbody and a mass; the collider and the visual are then added by
// the caller, since they differ by shape. Two small components do the reporting: one sits on the
// trigger object and counts enter callbacks, the other reads the physics totals on each update.
// They share no state, and each writes its own report keys.
class TriggerCounter : public engine::Component {
 public:
  // Publishes the count before anything has happened, so the key is in the report even when
  // nothing enters the zone.
  void Start() override { engine::RunReport::Set("triggerEnters", enters); }
  void OnTriggerEnter(engine::Collider* /*other*/) override {
    // Counts callbacks, not distinct bodies: the collider is not remembered, so one that leaves
    // and comes back adds another.
    ++enters;
    engine::RunReport::Set("triggerEnters", enters);
  }
  int enters = 0;
};

class SmokeReport : public engine::Component {
 public:
  // Each update overwrites the same two keys, so the report ends with the totals of the last
  // frame.
  void Update() override {
    engine::RunReport::Set("bodies", engine::Physics::bodyCount());
    engine::RunReport::Set("bodiesAtRest", engine::Physics::sleepingBodyCount());
  }
};

// Returns a body without a collider; the caller has to add one that fits its shape.
GameObject* Body(engine::Scene& scene, const std::string& name, glm::vec3 position, float mass) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetPosition(position);
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->SetMass(mass);
  return go;
}

void BuildPhysicsSmoke(engine::Scene& scene) {
  GameObject* ground = scene.CreateGameObject("Ground");
  // The box is 1 high, so a centre at -0.5 puts the walking surface exactly at y = 0.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
  // The look is a child so that the 40 x 1 x 40 scale stays off the object that carries the
  // collider. The two sizes are separate and must be changed together.
  GameObject* groundLook = engine::NewGameObject("GroundLook", ground->transform());
  groundLook->transform()->SetLocalScale({40, 1, 40});
  auto* floor = engine::MeshRenderer::Add(groundLook, engine::PrimitiveType::Box, glm::vec4(1.0f));
  floor->receiveShadows = true;
  floor->material->mainTexture = engine::Texture::Checker(
      256, 8, glm::vec4(0.78f, 0.8f, 0.84f, 1.0f), glm::vec4(0.64f, 0.67f, 0.72f, 1.0f));
  floor->material->mainTextureScale = glm::vec2(5.0f);

  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();
  engine::RenderSettings::current().skyGradient = true;
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform()->SetPosition({0.0f, 8.0f, -16.0f});
  cam->transform()->SetEulerAngles({25.0f, 0.0f, 0.0f});
  engine::Camera::AddMain(cam);

  // Boxes in two loose stacks that topple.
  for (int i = 0; i < 8; ++i) {
    // Even boxes go left and odd ones right, each a little off the one before. Box3 starts at x =
    // 3 + 0.3 = 3.3, y = 1 + 3.6 = 4.6, z = 0.15.
    const float x = (i % 2 == 0) ? -3.0f : 3.0f;
    GameObject* box =
        Body(scene, "Box" + std::to_string(i), {x + 0.1f * i, 1.0f + 1.2f * i, 0.05f * i}, 1.0f);
    box->transform()->SetEulerAngles({0, 15.0f * i, 0});
    box->AddComponent<engine::BoxCollider>();
    AddPartVisual(box, Shape::Box, glm::vec3(1.0f), glm::vec4(0.25f, 0.45f, 0.9f, 1.0f));
  }

  // Spheres dropped from different heights, two of them into the trigger.
  for (int i = 0; i < 6; ++i) {
    // The row runs from x = -2.5 to 2.5 at z = 3, with heights from 4 to 9, so the landings are
    // spread over time.
    GameObject* ball = Body(scene, "Sphere" + std::to_string(i), {-2.5f + i, 4.0f + i, 3.0f}, 0.5f);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    AddPartVisual(ball, Shape::Sphere, glm::vec3(0.8f), glm::vec4(0.9f, 0.3f, 0.25f, 1.0f));
  }

  // A chain of capsules joined end to end, dropped lying along x.
  engine::Rigidbody* previous = nullptr;
  for (int i = 0; i < 5; ++i) {
    // Centres are 1 apart and each capsule is 1 long, so neighbouring ends touch from the start.
    GameObject* link =
        Body(scene, "Link" + std::to_string(i), {-2.0f + 1.0f * i, 6.0f, -3.0f}, 1.0f);
    auto* cap = link->AddComponent<engine::CapsuleCollider>();
    cap->SetDirection(0);
    cap->SetRadius(0.2f);
    cap->SetHeight(1.0f);
    // The collider lies along x; the visual capsule stands along y, so turn it over.
    AddPartVisual(link, Shape::Capsule, glm::vec3(0.4f, 1.0f, 0.4f),
                  glm::vec4(0.3f, 0.75f, 0.35f, 1.0f))
        ->transform()
        ->SetLocalEulerAngles({0, 0, 90});
    // The first link has nothing to hang on, so five links get four joints and both ends of the
    // chain stay free.
    if (previous) {
      auto* joint = link->AddComponent<engine::CharacterJoint>();
      joint->SetConnectedBody(previous);
      // This is the link's left end. Link1 is centred at x = -1, so the anchor is at -1.5, which
      // is also the right end of Link0.
      joint->SetAnchor({-0.5f, 0, 0});
      joint->SetTwistLimits(-20, 20);
      joint->SetSwingLimits(45, 45);
    }
    previous = link->GetComponent<engine::Rigidbody>();
  }

  GameObject* zone = scene.CreateGameObject("TriggerZone");
  // With the size below, the zone covers x from -2.25 to 0.25, y from 0 to 2 and z from 1.75 to
  // 4.25, under the left part of the sphere row.
  zone->transform()->SetPosition({-1.0f, 1.0f, 3.0f});
  auto* zoneBox = zone->AddComponent<engine::BoxCollider>();
  zoneBox->SetSize({2.5f, 2.0f, 2.5f});
  zoneBox->SetIsTrigger(true);
  zone->AddComponent<TriggerCounter>();
  GameObject* zoneLook = engine::NewGameObject("ZoneLook", zone->transform());
  zoneLook->transform()->SetLocalScale({2.5f, 2.0f, 2.5f});
  auto* glass = engine::MeshRenderer::Add(zoneLook, engine::PrimitiveType::Box,
                                          glm::vec4(1.0f, 0.85f, 0.2f, 0.25f));
  glass->material->blendMode = engine::BlendMode::Transparent;
  glass->castShadows = false;

  scene.CreateGameObject("Report")->AddComponent<SmokeReport>();
}

}  // namespace

VORN_REGISTER_SCENE("PhysicsSmoke", BuildPhysicsSmoke)

}  // namespace content
