// Our discrete world skips the prediction of sleeping bodies, reuses a still kinematic body's
// speeds and finds an island's joints through a table: a scene that settles, sleeps and is woken
// again, a kinematic platform that stands, slides, jumps and turns, and chains of jointed boxes
// in islands of their own must step exactly as in Bullet's own world.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/DynamicsWorld.h"
#include "tests/engine/physics/BulletTwins.h"

namespace {

// Boxes dropped on the ground, left to sleep, and a late box dropped onto one of them.
template <class WorldType>
class SleepyScene {
 public:
  SleepyScene() {
    auto ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(&groundShape_);
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    twin_.world.addCollisionObject(ground.get());
    twin_.objects.push_back(std::move(ground));
    for (int i = 0; i < 6; ++i)
      Box(btVector3(0.6f * static_cast<float>(i), 0.3f + 0.05f * static_cast<float>(i), 0),
          0.2f * static_cast<float>(i));
  }
  void Step() { twin_.Step(); }
  void DropOnTheFirst() { Box(btVector3(0, 1.5f, 0), 0.5f); }

  int Sleeping() const {
    int n = 0;
    for (const auto& o : twin_.objects)
      if (btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING) ++n;
    return n;
  }
  std::vector<float> State() const { return twin_.State(); }

 private:
  void Box(const btVector3& at, float yaw) {
    btVector3 inertia;
    boxShape_.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape_, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), yaw), at);
    auto rb = std::make_unique<btRigidBody>(info);
    twin_.world.addRigidBody(rb.get());
    twin_.objects.push_back(std::move(rb));
  }

  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape_{btVector3(0.2f, 0.15f, 0.1f)};
  vorn_test::TwinWorld<WorldType> twin_;  // last: see TwinWorld
};

TEST(DynamicsWorldTest, SleepingAndWakingBodiesStepExactlyAsInBulletsWorld) {
  SleepyScene<btDiscreteDynamicsWorld> bullets;
  SleepyScene<engine::DynamicsWorld> ours;
  int fewestAsleepAfterTheDrop = 7;
  for (int step = 0; step < 400; ++step) {
    if (step == 250) {
      ASSERT_EQ(ours.Sleeping(), 6) << "the boxes should be asleep before the drop";
      bullets.DropOnTheFirst();
      ours.DropOnTheFirst();
    }
    bullets.Step();
    ours.Step();
    ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State())) << "step " << step;
    if (step >= 250) fewestAsleepAfterTheDrop = std::min(fewestAsleepAfterTheDrop, ours.Sleeping());
  }
  EXPECT_LT(fewestAsleepAfterTheDrop, 6) << "the dropped box woke what it fell on";
}

// A kinematic platform, turned a little, with a box lying on it; moved from outside the step as
// the engine moves one: along a path (Bullet sees the move and gives it speed) or by a jump.
template <class WorldType>
class PlatformScene {
 public:
  PlatformScene() {
    btRigidBody::btRigidBodyConstructionInfo still(0.0f, nullptr, &platformShape_);
    still.m_startWorldTransform =
        btTransform(btQuaternion(btVector3(1, 0, 0.3f).normalized(), 0.05f), btVector3(0, 0.5f, 0));
    auto platform = std::make_unique<btRigidBody>(still);
    platform->setCollisionFlags(platform->getCollisionFlags() |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    platform->setActivationState(DISABLE_DEACTIVATION);
    platform_ = platform.get();
    twin_.world.addRigidBody(platform.get());
    twin_.objects.push_back(std::move(platform));
    btVector3 inertia;
    boxShape_.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape_, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.72f, 0));
    auto box = std::make_unique<btRigidBody>(info);
    box_ = box.get();
    twin_.world.addRigidBody(box.get());
    twin_.objects.push_back(std::move(box));
  }
  // Along a path: only the pose moves, so Bullet derives the speed from the move.
  void Slide(const btVector3& by) {
    btTransform t = platform_->getWorldTransform();
    t.setOrigin(t.getOrigin() + by);
    platform_->setWorldTransform(t);
  }
  void Turn(btScalar angle) {
    btTransform t = platform_->getWorldTransform();
    t.setRotation(btQuaternion(btVector3(0, 1, 0), angle) * t.getRotation());
    platform_->setWorldTransform(t);
  }
  // A jump: where it was is moved too, so no speed comes of it.
  void Jump(const btVector3& by, btScalar turn = 0) {
    Slide(by);
    if (turn != 0) Turn(turn);
    platform_->setInterpolationWorldTransform(platform_->getWorldTransform());
  }
  void Step() { twin_.Step(); }
  std::vector<float> State() const { return twin_.State(); }
  btScalar BoxX() const { return box_->getWorldTransform().getOrigin().x(); }

 private:
  btBoxShape platformShape_{btVector3(2.0f, 0.1f, 2.0f)};
  btBoxShape boxShape_{btVector3(0.2f, 0.1f, 0.2f)};
  btRigidBody* platform_ = nullptr;
  btRigidBody* box_ = nullptr;
  vorn_test::TwinWorld<WorldType> twin_;  // last: see TwinWorld
};

TEST(DynamicsWorldTest, AKinematicBodyStandingMovingAndJumpingStepsAsInBulletsWorld) {
  PlatformScene<btDiscreteDynamicsWorld> bullets;
  PlatformScene<engine::DynamicsWorld> ours;
  btScalar boxXBeforeSliding = 0;
  for (int step = 0; step < 360; ++step) {
    // Still, sliding, still, a jump, still, turning on the spot, still, a turning jump, still.
    const auto move = [step](auto& scene) {
      if (step >= 80 && step < 120) scene.Slide(btVector3(0.01f, 0, 0));
      if (step == 180) scene.Jump(btVector3(0, 0, 0.3f));
      if (step >= 240 && step < 270) scene.Turn(0.02f);
      if (step == 300) scene.Jump(btVector3(0, 0, -0.3f), 0.4f);
    };
    move(bullets);
    move(ours);
    if (step == 80) boxXBeforeSliding = ours.BoxX();
    bullets.Step();
    ours.Step();
    ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State())) << "step " << step;
  }
  EXPECT_GT(ours.BoxX() - boxXBeforeSliding, 0.1f) << "the box rode along with the platform";
}

// Chains of boxes joined end to end and dropped on the ground, each an island of its own; one
// hangs from a kinematic anchor (its joint's island is the box's), and one joint holds two
// kinematic bodies (no island). The solver's batching and the islands' split are set per case.
template <class WorldType>
class ChainScene {
 public:
  ChainScene(int batch, bool split) {
    twin_.world.getSolverInfo().m_minimumSolverBatchSize = batch;
    twin_.world.getSimulationIslandManager()->setSplitIslands(split);
    auto ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(&groundShape_);
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    twin_.world.addCollisionObject(ground.get());
    twin_.objects.push_back(std::move(ground));
    btRigidBody* anchor = Body(0.0f, btVector3(6, 2.5f, 0));
    btRigidBody* other = Body(0.0f, btVector3(6, 3.5f, 0));
    Join(anchor, other);
    for (int chain = 0; chain < 5; ++chain) {
      btRigidBody* last = chain == 4 ? anchor : nullptr;
      for (int link = 0; link < 4; ++link) {
        const float x = 1.5f * static_cast<float>(chain) + 0.45f * static_cast<float>(link);
        btRigidBody* box = Body(1.0f, btVector3(chain == 4 ? 6.0f + 0.45f * (link + 1) : x,
                                                0.4f + 0.3f * static_cast<float>(chain), 0));
        if (last) Join(last, box);
        last = box;
      }
    }
  }
  void Step() { twin_.Step(); }
  void Kick(int index) {
    auto* rb = btRigidBody::upcast(twin_.objects[static_cast<size_t>(index)].get());
    rb->activate(true);
    rb->applyCentralImpulse(btVector3(0, 4, 1));
  }
  std::vector<float> State() const { return twin_.State(); }

 private:
  btRigidBody* Body(float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) boxShape_.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &boxShape_, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    auto rb = std::make_unique<btRigidBody>(info);
    if (mass == 0) {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setActivationState(DISABLE_DEACTIVATION);
    }
    btRigidBody* raw = rb.get();
    twin_.world.addRigidBody(raw);
    twin_.objects.push_back(std::move(rb));
    return raw;
  }
  void Join(btRigidBody* a, btRigidBody* b) {
    const btVector3 middle =
        (a->getWorldTransform().getOrigin() + b->getWorldTransform().getOrigin()) * 0.5f;
    auto joint =
        std::make_unique<btPoint2PointConstraint>(*a, *b, a->getWorldTransform().inverse() * middle,
                                                  b->getWorldTransform().inverse() * middle);
    twin_.world.addConstraint(joint.get(), true);
    twin_.joints.push_back(std::move(joint));
  }

  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape_{btVector3(0.2f, 0.1f, 0.1f)};
  vorn_test::TwinWorld<WorldType> twin_;  // last: see TwinWorld
};

TEST(DynamicsWorldTest, JointedIslandsStepExactlyAsInBulletsWorld) {
  struct Case {
    const char* name;
    int batch;
    bool split;
  };
  const Case cases[] = {
      {"batched as by default", 128, true},
      {"small batches", 6, true},
      {"an island at a time", 1, true},
      {"islands not split", 128, false},
  };
  for (const Case& c : cases) {
    ChainScene<btDiscreteDynamicsWorld> bullets(c.batch, c.split);
    ChainScene<engine::DynamicsWorld> ours(c.batch, c.split);
    for (int step = 0; step < 300; ++step) {
      // Late kicks wake a sleeping chain; the first object is the ground.
      if (step == 200 || step == 240) {
        bullets.Kick(step == 200 ? 4 : 12);
        ours.Kick(step == 200 ? 4 : 12);
      }
      bullets.Step();
      ours.Step();
      ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State()))
          << c.name << ", step " << step;
    }
  }
}

}  // namespace
