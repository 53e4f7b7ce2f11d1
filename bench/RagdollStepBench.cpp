// One physics step of two humanoid rag-dolls standing on the ground, with an impulse on five
// limbs of each every step and contact events on: once straight against Bullet, once through
// the engine's components. The engine's step should cost at most 1.25 times the raw one.

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
// At 0.02 s a step this is two simulated seconds run before timing starts, so the first landing on
// the ground and the first allocations stay out of the measured steps.
constexpr int kWarmUpSteps = 100;

enum class PartShape { Box, Sphere, CapsuleX, CapsuleY };
enum class JointKind { None, Character, Hinge };

// One row serves both builders, so a change here alters both scenes alike. Positions are relative
// to the doll's origin. Joints are made only after all of a doll's bodies exist, so a parent may
// stand before or after its child in the table.
struct DollPart {
  const char* name;
  PartShape shape;
  glm::vec3 size;  // box: edges; sphere: x = radius; capsule: x = radius, y = whole length
  glm::vec3 position;
  float mass;
  int parent;  // index of the part it hangs from, -1 for none
  JointKind joint;
  glm::vec3 anchor;  // in the part's own space
  glm::vec3 axis;
  float low, high;  // twist or hinge limits, degrees
};

// A standing figure, 12 parts, neighbours within a few times each other's mass.
const DollPart kParts[] = {
    {"Pelvis",
     PartShape::Box,
     {0.35f, 0.2f, 0.2f},
     {0, 1.0f, 0},
     3.0f,
     -1,
     JointKind::None,
     {},
     {},
     0,
     0},
    {"Belly",
     PartShape::Box,
     {0.33f, 0.2f, 0.18f},
     {0, 1.2f, 0},
     3.0f,
     0,
     JointKind::Character,
     {0, -0.1f, 0},
     {0, 1, 0},
     -20,
     20},
    {"Chest",
     PartShape::Box,
     {0.4f, 0.25f, 0.22f},
     {0, 1.425f, 0},
     4.0f,
     1,
     JointKind::Character,
     {0, -0.125f, 0},
     {0, 1, 0},
     -20,
     20},
    {"Head",
     PartShape::Sphere,
     {0.12f, 0, 0},
     {0, 1.68f, 0},
     2.0f,
     2,
     JointKind::Character,
     {0, -0.13f, 0},
     {0, 1, 0},
     -40,
     40},
    {"UpperArmL",
     PartShape::CapsuleX,
     {0.06f, 0.32f, 0},
     {-0.38f, 1.45f, 0},
     1.5f,
     2,
     JointKind::Character,
     {0.16f, 0, 0},
     {1, 0, 0},
     -30,
     30},
    {"ForearmL",
     PartShape::CapsuleX,
     {0.05f, 0.3f, 0},
     {-0.69f, 1.45f, 0},
     1.0f,
     4,
     JointKind::Hinge,
     {0.15f, 0, 0},
     {0, 1, 0},
     0,
     120},
    {"UpperArmR",
     PartShape::CapsuleX,
     {0.06f, 0.32f, 0},
     {0.38f, 1.45f, 0},
     1.5f,
     2,
     JointKind::Character,
     {-0.16f, 0, 0},
     {1, 0, 0},
     -30,
     30},
    {"ForearmR",
     PartShape::CapsuleX,
     {0.05f, 0.3f, 0},
     {0.69f, 1.45f, 0},
     1.0f,
     6,
     JointKind::Hinge,
     {-0.15f, 0, 0},
     {0, 1, 0},
     -120,
     0},
    {"ThighL",
     PartShape::CapsuleY,
     {0.08f, 0.45f, 0},
     {-0.1f, 0.68f, 0},
     2.5f,
     0,
     JointKind::Character,
     {0, 0.225f, 0},
     {0, 1, 0},
     -20,
     20},
    {"ShinL",
     PartShape::CapsuleY,
     {0.07f, 0.45f, 0},
     {-0.1f, 0.23f, 0},
     2.0f,
     8,
     JointKind::Hinge,
     {0, 0.225f, 0},
     {1, 0, 0},
     -120,
     0},
    {"ThighR",
     PartShape::CapsuleY,
     {0.08f, 0.45f, 0},
     {0.1f, 0.68f, 0},
     2.5f,
     0,
     JointKind::Character,
     {0, 0.225f, 0},
     {0, 1, 0},
     -20,
     20},
    {"ShinR",
     PartShape::CapsuleY,
     {0.07f, 0.45f, 0},
     {0.1f, 0.23f, 0},
     2.0f,
     10,
     JointKind::Hinge,
     {0, 0.225f, 0},
     {1, 0, 0},
     -120,
     0},
};
constexpr int kPartCount = static_cast<int>(sizeof(kParts) / sizeof(kParts[0]));
// These are indices into kParts, so inserting or reordering parts there moves the pushes to other
// limbs. DollDriver repeats the count of five in its array and loops.
constexpr int kPushed[] = {3, 5, 7, 9, 11};  // head, forearms, shins
constexpr float kSwing = 30.0f;
// Bullet multiplies two frictions where the engine takes their average (0.6 with its default
// materials); this gives raw Bullet the same grip.
const float kRawFriction = std::sqrt(0.6f);
// The dolls stand 1.2 apart while each arm reaches 0.69 + 0.15 = 0.84 from its doll's middle. The
// inner arms therefore overlap between x = -0.24 and 0.24, which gives contacts between the dolls
// as well as with the ground.
const glm::vec3 kDollOrigins[] = {{-0.6f, 0, 0}, {0.6f, 0, 0}};

// The same push for both versions: zero on average, so the dolls stay where they are.
glm::vec3 Push(std::uint64_t step, int limb) {
  const float k = static_cast<float>(step);
  const float l = static_cast<float>(limb);
  // The result depends on nothing but step and limb, so both versions and both dolls get the same
  // series. Sine and cosine of one angle keep the horizontal part at length 0.4, while the
  // vertical part stays within 0.12. Step 0 for limb 3 gives about (0.056, -0.034, -0.396).
  return 0.4f * glm::vec3(std::sin(0.37f * k + l), 0.3f * std::sin(0.23f * k + 2 * l),
                          std::cos(0.37f * k + l));
}

// ---------------------------------------------------------------- straight against Bullet

btVector3 Bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

// The engine's own joint frame, so that the raw scene's joints bend as the engine's do.
btMatrix3x3 BasisFor(JointKind kind, const glm::vec3& axis) {
  const glm::mat3 m = engine::JointFrameBasis(
      kind == JointKind::Hinge ? engine::JointFrameKind::Hinge : engine::JointFrameKind::Character,
      axis, glm::vec3(0.0f, 1.0f, 0.0f));
  // glm indexes by column and btMatrix3x3 takes its numbers row by row, so the x of all three
  // columns comes first. Passing the columns in order would give the transpose, which for a
  // rotation is its inverse.
  return btMatrix3x3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

// Holds the raw Bullet scene and all it points to. Bullet keeps plain pointers, so the member
// order matters: what is declared first is destroyed last, which lets joints go before bodies and
// bodies before their shapes.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::unique_ptr<btCollisionObject> ground;
  std::vector<btTransform> poses;  // what a game reads back every step
  std::unordered_set<std::uint64_t> touching, previous;
  std::uint64_t step = 0;
  long enters = 0;

  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 10;
    // btBoxShape takes half edges, so this is a 40 x 1 x 40 slab, the size the engine scene uses.
    // Centred at y = -0.5 its top lies at 0, and the shins start just above it at 0.23 - 0.225 =
    // 0.005.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
    ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(shapes.back().get());
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground->setFriction(kRawFriction);
    world.addCollisionObject(ground.get());
    for (const glm::vec3& origin : kDollOrigins) {
      // Turns table indices into body indices: 0 for the first doll, 12 for the second, whose head
      // is body 15 and hangs from body 14.
      const size_t first = bodies.size();
      for (const DollPart& p : kParts) {
        btCollisionShape* shape = nullptr;
        switch (p.shape) {
          case PartShape::Box:
            shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
            break;
          case PartShape::Sphere:
            shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
            break;
          case PartShape::CapsuleX:
            // Bullet's capsule height runs between the centres of the end caps, so both radii come
            // off the whole length: an upper arm of 0.32 with radius 0.06 gives 0.20.
            shapes.push_back(std::make_unique<btCapsuleShapeX>(p.size.x, p.size.y - 2 * p.size.x));
            break;
          case PartShape::CapsuleY:
            shapes.push_back(std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2 * p.size.x));
            break;
        }
        shape = shapes.back().get();
        btVector3 inertia;
        // Without this the inertia would not match the shape; Bullet reads a zero inertia as a
        // body that cannot be turned.
        shape->calculateLocalInertia(p.mass, inertia);
        // With no motion state, the body takes its first pose from m_startWorldTransform, and Step
        // reads poses straight from the body.
        btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), Bt(origin + p.position));
        info.m_angularDamping = 0.05f;
        info.m_friction = kRawFriction;
        info.m_linearSleepingThreshold = 0.3f;
        info.m_angularSleepingThreshold = 0.4f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
      }
      for (int i = 0; i < kPartCount; ++i) {
        const DollPart& p = kParts[i];
        if (p.parent < 0) continue;
        btRigidBody& a = *bodies[first + static_cast<size_t>(i)];
        btRigidBody& b = *bodies[first + static_cast<size_t>(p.parent)];
        const btTransform inA(BasisFor(p.joint, p.axis), Bt(p.anchor));
        // The child's joint frame carried into the parent's space, so the joint starts with no
        // error to correct. For the belly the anchor lies at 1.2 - 0.1 = 1.1 in doll space, which
        // is 0.1 above the pelvis centre at 1.0.
        const btTransform inB = b.getWorldTransform().inverse() * a.getWorldTransform() * inA;
        if (p.joint == JointKind::Hinge) {
          auto h = std::make_unique<btHingeConstraint>(a, b, inA, inB, false);
          h->setLimit(glm::radians(p.low), glm::radians(p.high));
          joints.push_back(std::move(h));
        } else {
          auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, inA, inB);
          // Equal lower and upper limits lock an axis, so the anchor points stay together and only
          // rotation is left. Below, x is the twist and y and z are the swings: the head gets 40
          // degrees of twist and 30 of swing either way.
          c->setLinearLowerLimit(btVector3(0, 0, 0));
          c->setLinearUpperLimit(btVector3(0, 0, 0));
          const float s = glm::radians(kSwing);
          c->setAngularLowerLimit(btVector3(glm::radians(p.low), -s, -s));
          c->setAngularUpperLimit(btVector3(glm::radians(p.high), s, s));
          joints.push_back(std::move(c));
        }
        // The flag turns off collision between the two linked bodies. Neighbours touch or overlap
        // at rest, as a thigh's top at 0.905 does with the pelvis bottom at 0.9, and contacts
        // there would fight the joint.
        world.addConstraint(joints.back().get(), true);
      }
    }
    poses.resize(bodies.size());
  }
  // Runs before any member is destroyed. Joints leave first because they refer to bodies, and
  // everything must be out of the world before it is freed, since the world's own destructor still
  // walks the objects it holds.
  ~RawScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(ground.get());
  }

  void Step() {
    for (size_t d = 0; d < 2; ++d)
      for (int limb : kPushed) {
        btRigidBody& b = *bodies[d * kPartCount + static_cast<size_t>(limb)];
        b.applyCentralImpulse(Bt(Push(step, limb)));
        // An impulse alone does not wake a sleeping Bullet body, so without this a doll at rest
        // could ignore its pushes.
        b.activate(true);
      }
    // Zero substeps makes Bullet advance once by exactly kStep instead of dividing time into its
    // own fixed steps.
    world.stepSimulation(kStep, 0);
    ++step;
    for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
    // Contact starts: pairs touching now that did not touch the step before.
    std::swap(touching, previous);
    touching.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      bool contact = false;
      // A manifold can outlive the contact, holding no points or only distant ones, so one point
      // closer than 0.01 is required before the pair counts as touching.
      for (int k = 0; k < m->getNumContacts() && !contact; ++k)
        contact = m->getContactPoint(k).getDistance() < 0.01f;
      if (!contact) continue;
      const auto a = reinterpret_cast<std::uintptr_t>(m->getBody0());
      const auto b = reinterpret_cast<std::uintptr_t>(m->getBody1());
      // Taking the smaller address first gives a pair the same key whichever body the manifold
      // lists first. The addresses hold for the scene's life, so keys can be compared between
      // steps.
      const std::uint64_t key = std::min(a, b) * 1000003u ^ std::max(a, b);
      // A pair counts once per step even with several manifolds, and only if it was apart the step
      // before: touching in steps 4, 5 and 7 makes two enters.
      if (touching.insert(key).second && !previous.count(key)) ++enters;
    }
  }
};

void BM_RagdollStep_RawBullet(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["enters"] = static_cast<double>(scene.enters);
}
BENCHMARK(BM_RagdollStep_RawBullet)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- through the engine

class DollDriver : public engine::Component {
 public:
  // Does the pushing half of RawScene::Step. Each doll has its own driver counting from 0, so the
  // two stay in phase. The limbs must be filled in before the first step, as nothing here checks
  // for null.
  void FixedUpdate() override {
    for (int i = 0; i < 5; ++i)
      limbs[i]->AddForce(Push(step, kPushed[i]), engine::ForceMode::Impulse);
    ++step;
  }
  engine::Rigidbody* limbs[5] = {};
  std::uint64_t step = 0;
};

class ContactCounter : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& /*c*/) override { ++*enters; }
  // Must be set before the first contact and outlive the world; the benchmark keeps the total
  // outside the world's block for that.
  long* enters = nullptr;
};

// Builds in two passes, bodies and then joints, so that every connected body exists when a joint
// asks for it.
void BuildEngineDoll(const glm::vec3& origin, long* enters) {
  engine::GameObject* root = engine::NewGameObject("Doll");
  std::vector<engine::Rigidbody*> parts;
  for (const DollPart& p : kParts) {
    engine::GameObject* go = engine::NewGameObject(p.name, root->transform());
    go->transform()->SetPosition(origin + p.position);
    switch (p.shape) {
      case PartShape::Box:
        go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
        break;
      case PartShape::Sphere:
        go->AddComponent<engine::SphereCollider>()->SetRadius(p.size.x);
        break;
      case PartShape::CapsuleX:
      case PartShape::CapsuleY: {
        auto* c = go->AddComponent<engine::CapsuleCollider>();
        c->SetDirection(p.shape == PartShape::CapsuleX ? 0 : 1);
        c->SetRadius(p.size.x);
        // Takes the whole length, caps included, where the raw scene has to subtract them.
        c->SetHeight(p.size.y);
        break;
      }
    }
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(p.mass);
    go->AddComponent<ContactCounter>()->enters = enters;
    parts.push_back(rb);
  }
  for (int i = 0; i < kPartCount; ++i) {
    const DollPart& p = kParts[i];
    if (p.parent < 0) continue;
    engine::GameObject* go = parts[static_cast<size_t>(i)]->gameObject();
    if (p.joint == JointKind::Hinge) {
      auto* h = go->AddComponent<engine::HingeJoint>();
      h->SetAxis(p.axis);
      // Degrees go in as the table has them; the raw scene converts to radians.
      h->SetLimits(true, p.low, p.high);
      h->SetAnchor(p.anchor);
      h->SetConnectedBody(parts[static_cast<size_t>(p.parent)]);
    } else {
      auto* c = go->AddComponent<engine::CharacterJoint>();
      c->SetAxis(p.axis);
      c->SetTwistLimits(p.low, p.high);
      c->SetSwingLimits(kSwing, kSwing);
      c->SetAnchor(p.anchor);
      c->SetConnectedBody(parts[static_cast<size_t>(p.parent)]);
    }
  }
  auto* driver = root->AddComponent<DollDriver>();
  for (int i = 0; i < 5; ++i) driver->limbs[i] = parts[static_cast<size_t>(kPushed[i])];
}

void BM_RagdollStep_Engine(benchmark::State& state) {
  // Keeps console output out of the timed loop; it is turned on again after the world is gone.
  engine::Log::SetConsoleEnabled(false);
  long enters = 0;
  {
    engine::World world;
    engine::Time::SetFixedDeltaTime(kStep);
    engine::GameObject* ground = engine::NewGameObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    for (const glm::vec3& origin : kDollOrigins) BuildEngineDoll(origin, &enters);
    // Each frame is exactly one step long, so one frame runs one step.
    for (int i = 0; i < kWarmUpSteps; ++i) world.RunFrame(kStep);
    for (auto _ : state) world.RunFrame(kStep);
    // Counts callbacks on doll parts, warm-up included. The ground carries no counter, whereas the
    // raw scene counts pairs of bodies.
    state.counters["enters"] = static_cast<double>(enters);
    state.counters["bodies"] = engine::Physics::bodyCount();
  }
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_RagdollStep_Engine)->Unit(benchmark::kMicrosecond);

}  // namespace
