// A capsule and a box of two bodies are not tested while surely apart: the contact manifolds
// must hold exactly what Bullet's own algorithm leaves in them, frame by frame, as a limb passes
// a torso, touches it, sinks in and leaves.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/detail/FaceContacts.h"
#include "tests/engine/physics/BulletTwins.h"

namespace {

// A collision world of a capsule and a box, both bodies; with or without our algorithms.
class Pair {
 public:
  Pair(bool ours, bool capsuleFirst)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    if (ours) faces_ = std::make_unique<engine::FaceContacts>(&config_, &dispatcher_);
    for (btRigidBody* b : {&capsule_, &box_}) b->setActivationState(DISABLE_DEACTIVATION);
    world_.addCollisionObject(capsuleFirst ? &capsule_ : &box_);
    world_.addCollisionObject(capsuleFirst ? &box_ : &capsule_);
  }
  ~Pair() {
    world_.removeCollisionObject(&capsule_);
    world_.removeCollisionObject(&box_);
  }

  // Every point of every manifold after one collision pass with the capsule at `at`.
  std::vector<float> Detect(const btTransform& at) {
    capsule_.setWorldTransform(at);
    world_.performDiscreteCollisionDetection();
    std::vector<float> s;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold* mf = dispatcher_.getManifoldByIndexInternal(m);
      s.push_back(mf->getBody0() == &capsule_ ? 1.0f : 0.0f);
      s.push_back(static_cast<float>(mf->getNumContacts()));
      for (int p = 0; p < mf->getNumContacts(); ++p) {
        const btManifoldPoint& pt = mf->getContactPoint(p);
        for (const btVector3* v : {&pt.m_localPointA, &pt.m_localPointB, &pt.m_positionWorldOnA,
                                   &pt.m_positionWorldOnB, &pt.m_normalWorldOnB})
          for (int k = 0; k < 3; ++k) s.push_back((*v)[k]);
        s.push_back(pt.getDistance());
        s.push_back(static_cast<float>(pt.getLifeTime()));
      }
    }
    return s;
  }

  int Points() const {
    int n = 0;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m)
      n += dispatcher_.getManifoldByIndexInternal(m)->getNumContacts();
    return n;
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::unique_ptr<engine::FaceContacts> faces_;
  // A forearm and a torso.
  btCapsuleShape capsuleShape_{0.05f, 0.2f};
  btBoxShape boxShape_{btVector3(0.15f, 0.25f, 0.1f)};
  btRigidBody capsule_{btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &capsuleShape_)};
  btRigidBody box_{btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &boxShape_)};
};

TEST(ApartPairsTest, ACapsuleNearABoxKeepsBulletsOwnContacts) {
  struct Pass {
    const char* name;
    btVector3 axis;  // the capsule turned about it
    float angle;
    btVector3 from, to;  // its centre over the pass
    bool touches;        // by Bullet's own test (its breaking distance is relative to the
                         // shapes' size: 3 mm here), somewhere on the way
  };
  // The box's side faces at x = +-0.15; the capsule, upright, is 0.05 thick.
  const Pass passes[] = {
      {"upright, sliding down the side from afar",
       {0, 0, 1},
       0,
       {0.35f, 0.6f, 0},
       {0.21f, -0.6f, 0},
       false},
      {"upright, into the side and out", {0, 0, 1}, 0, {0.4f, 0.1f, 0}, {0.17f, 0.1f, 0.05f}, true},
      {"lying, onto the top", {0, 0, 1}, 90, {0, 0.45f, 0.02f}, {0.05f, 0.28f, 0}, true},
      {"slanted, past a corner", {1, 1, 0}, 40, {0.35f, 0.45f, 0.2f}, {0.1f, 0.25f, 0.12f}, true},
      {"end on, grazing the front", {1, 0, 0}, 90, {-0.3f, 0, 0.27f}, {0.05f, 0.05f, 0.251f}, true},
  };
  for (const Pass& pass : passes) {
    for (bool capsuleFirst : {true, false}) {
      SCOPED_TRACE(::testing::Message() << pass.name << (capsuleFirst ? ", capsule first" : ""));
      Pair bullets(false, capsuleFirst), ours(true, capsuleFirst);
      const btQuaternion turn(pass.axis.normalized(), pass.angle * SIMD_PI / 180);
      int framesTouching = 0;
      // In and back out again, so that points are made, kept and dropped.
      for (int f = 0; f <= 80; ++f) {
        const float t = f <= 40 ? f / 40.0f : (80 - f) / 40.0f;
        const btTransform at(turn, pass.from.lerp(pass.to, t));
        const std::vector<float> want = bullets.Detect(at);
        ASSERT_TRUE(vorn_test::SameStates(ours.Detect(at), want)) << "frame " << f;
        if (bullets.Points() > 0) ++framesTouching;
      }
      EXPECT_EQ(framesTouching > 0, pass.touches);
    }
  }
}

}  // namespace
