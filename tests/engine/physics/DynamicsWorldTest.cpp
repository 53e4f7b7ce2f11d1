// Our discrete world skips the prediction of sleeping bodies: a scene that settles, sleeps and
// is woken again must step exactly as in Bullet's own world.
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
  SleepyScene() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    auto ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(&groundShape_);
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world_.addCollisionObject(ground.get());
    objects_.push_back(std::move(ground));
    for (int i = 0; i < 6; ++i)
      Box(btVector3(0.6f * static_cast<float>(i), 0.3f + 0.05f * static_cast<float>(i), 0),
          0.2f * static_cast<float>(i));
  }
  ~SleepyScene() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }

  void Step() { world_.stepSimulation(1.0f / 50.0f, 1, 1.0f / 50.0f); }
  void DropOnTheFirst() { Box(btVector3(0, 1.5f, 0), 0.5f); }

  int Sleeping() const {
    int n = 0;
    for (const auto& o : objects_)
      if (btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING) ++n;
    return n;
  }
  std::vector<float> State() const { return vorn_test::BodyStates(objects_); }

 private:
  void Box(const btVector3& at, float yaw) {
    btVector3 inertia;
    boxShape_.calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape_, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), yaw), at);
    auto rb = std::make_unique<btRigidBody>(info);
    world_.addRigidBody(rb.get());
    objects_.push_back(std::move(rb));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  WorldType world_;
  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape_{btVector3(0.2f, 0.15f, 0.1f)};
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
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

}  // namespace
