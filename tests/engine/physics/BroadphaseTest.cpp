// Our broadphase walks its trees for a moved object's new overlaps itself: a pile of parts thrown
// at each other and at the ground, falling asleep and woken, one teleported and one taken out,
// must find the same pairs in the same order, and so step exactly as in Bullet's own broadphase.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/Broadphase.h"
#include "tests/engine/physics/BulletTwins.h"

namespace {

template <class BroadphaseType>
class PileScene {
 public:
  PileScene() {
    // As the engine runs it: only awake objects' boxes are updated, so the still ones move to
    // the tree of still objects.
    twin_.world.setForceUpdateAllAabbs(false);
    auto ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(&groundShape_);
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    twin_.world.addCollisionObject(ground.get());
    twin_.objects.push_back(std::move(ground));
    // Two rows thrown at each other, fast enough to leave their fat boxes every step.
    for (int i = 0; i < 24; ++i) {
      const float row = i % 2 == 0 ? -1.0f : 1.0f;
      const float z = -1.2f + 0.1f * static_cast<float>(i);
      btCollisionShape* shape = i % 3 == 0   ? static_cast<btCollisionShape*>(&sphereShape_)
                                : i % 3 == 1 ? static_cast<btCollisionShape*>(&capsuleShape_)
                                             : static_cast<btCollisionShape*>(&boxShape_);
      Body(shape, btVector3(-2.0f * row, 0.3f + 0.25f * static_cast<float>(i % 4), z),
           btVector3((4.0f + static_cast<float>(i % 5)) * row, 1.0f, -0.5f * row));
    }
  }
  void Step() { twin_.Step(); }
  // Jumps a body across the pile: its new box does not meet its old one.
  void Teleport(int index) {
    btRigidBody* rb = btRigidBody::upcast(twin_.objects[static_cast<size_t>(index)].get());
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 2.0f, 0.1f)));
    rb->activate(true);
  }
  void TakeOut(int index) {
    twin_.world.removeCollisionObject(twin_.objects[static_cast<size_t>(index)].get());
    twin_.objects.erase(twin_.objects.begin() + index);
  }
  void WakeAll() {
    for (const auto& o : twin_.objects) o->activate(true);
  }
  std::vector<float> State() const { return twin_.State(); }
  // The pair cache's pairs in order, by their objects' places in the scene.
  std::vector<int> Pairs() {
    std::vector<int> pairs;
    const btBroadphasePairArray& array =
        twin_.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
      pairs.push_back(IndexOf(array[i].m_pProxy0));
      pairs.push_back(IndexOf(array[i].m_pProxy1));
    }
    return pairs;
  }
  // How many objects lie in the tree of still objects (the ground among them).
  int Still() const { return twin_.broadphase.m_sets[1].m_leaves; }

 private:
  void Body(btCollisionShape* shape, const btVector3& at, const btVector3& velocity) {
    btVector3 inertia;
    shape->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), at.z()), at);
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setLinearVelocity(velocity);
    rb->setAngularVelocity(btVector3(0, 2.0f * at.z(), 1.0f));
    twin_.world.addRigidBody(rb.get());
    twin_.objects.push_back(std::move(rb));
  }
  int IndexOf(const btBroadphaseProxy* proxy) const {
    for (size_t i = 0; i < twin_.objects.size(); ++i)
      if (twin_.objects[i]->getBroadphaseHandle() == proxy) return static_cast<int>(i);
    return -1;
  }

  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape_{btVector3(0.12f, 0.1f, 0.08f)};
  btCapsuleShape capsuleShape_{0.07f, 0.2f};
  btSphereShape sphereShape_{0.1f};
  vorn_test::TwinWorld<btDiscreteDynamicsWorld, btSequentialImpulseConstraintSolver,
                       BroadphaseType>
      twin_;  // last: see TwinWorld
};

TEST(BroadphaseTest, APileFindsThePairsInBulletsOrderAndStepsExactlyAsInBulletsBroadphase) {
  PileScene<btDbvtBroadphase> bullets;
  PileScene<engine::Broadphase> ours;
  int mostStill = 0;
  for (int step = 0; step < 500; ++step) {
    if (step == 40) {
      bullets.Teleport(5);
      ours.Teleport(5);
    }
    if (step == 60) {
      bullets.TakeOut(8);
      ours.TakeOut(8);
    }
    if (step == 400) {
      bullets.WakeAll();
      ours.WakeAll();
    }
    bullets.Step();
    ours.Step();
    ASSERT_EQ(ours.Pairs(), bullets.Pairs()) << "step " << step;
    ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State())) << "step " << step;
    if (step < 400) mostStill = std::max(mostStill, ours.Still());
  }
  // The pile settled: parts went to the tree of still objects, and came back when woken.
  EXPECT_GT(mostStill, 5);
  EXPECT_LT(ours.Still(), mostStill);
}

}  // namespace
