// Parts on a face of a static box must get the contacts Bullet's general tests would give them:
// the same points, depths and normals, so that a body rests and slides as before.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/detail/FaceContacts.h"

namespace {

struct Contact {
  btVector3 onA, onB, normalOnB;
  btScalar distance;
};

// A collision world holding the ground and one other shape; with or without the face contacts.
class Probe {
 public:
  explicit Probe(bool faces) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    if (faces) faces_ = std::make_unique<engine::FaceContacts>(&config_, &dispatcher_);
  }

  std::vector<Contact> Touch(btCollisionShape* groundShape, const btTransform& groundAt,
                             btCollisionShape* shape, const btTransform& at, bool groundFirst,
                             int steps) {
    btCollisionObject ground;
    ground.setCollisionShape(groundShape);
    ground.setWorldTransform(groundAt);
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    btRigidBody body(info);
    body.setWorldTransform(at);
    body.setActivationState(DISABLE_DEACTIVATION);
    if (groundFirst) world_.addCollisionObject(&ground);
    world_.addCollisionObject(&body);
    if (!groundFirst) world_.addCollisionObject(&ground);
    for (int i = 0; i < steps; ++i) world_.performDiscreteCollisionDetection();
    std::vector<Contact> out;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold* mf = dispatcher_.getManifoldByIndexInternal(m);
      // Seen from the body: A is the body, B the ground.
      const bool bodyFirst = mf->getBody0() == &body;
      for (int p = 0; p < mf->getNumContacts(); ++p) {
        const btManifoldPoint& pt = mf->getContactPoint(p);
        out.push_back(bodyFirst ? Contact{pt.m_positionWorldOnA, pt.m_positionWorldOnB,
                                          pt.m_normalWorldOnB, pt.getDistance()}
                                : Contact{pt.m_positionWorldOnB, pt.m_positionWorldOnA,
                                          -pt.m_normalWorldOnB, pt.getDistance()});
      }
    }
    world_.removeCollisionObject(&body);
    world_.removeCollisionObject(&ground);
    return out;
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::unique_ptr<engine::FaceContacts> faces_;
};

struct FaceCase {
  std::string name;
  bool capsule;
  btVector3 position;
  btVector3 axis;  // turned about it by angle degrees
  float angle;
  int expectPoints;  // what Bullet's general test finds
};

btTransform At(const FaceCase& c) {
  btQuaternion turn = btQuaternion::getIdentity();
  if (c.angle != 0) turn = btQuaternion(c.axis.normalized(), c.angle * SIMD_PI / 180);
  return btTransform(turn, c.position);
}

// The level's ground: 60 x 1 x 90, its top face at y = 0. A foot is 0.10 x 0.07 x 0.24, a shin
// a capsule of radius 0.065 and height 0.40.
TEST(FaceContactsTest, PartsOnTheGroundGetTheContactsOfBulletsGeneralTests) {
  const std::vector<FaceCase> cases = {
      {"foot flat, sunk 4 mm", false, {0.3f, 0.031f, 2}, {0, 1, 0}, 0, 4},
      {"foot turned about the up axis", false, {-1, 0.032f, 5}, {0, 1, 0}, 37, 4},
      {"foot on its toe edge", false, {0, 0.072f, 0}, {1, 0, 0}, 20, 2},
      {"foot on one corner", false, {4, 0.097f, -3}, {1, 0, 0.6f}, 33, 1},
      {"foot in the air", false, {0, 0.2f, 0}, {0, 0, 1}, 10, 0},
      {"foot past the ground's edge", false, {30.02f, 0.03f, 0}, {0, 1, 0}, 0, 4},
      {"foot against the ground's side", false, {30.045f, -0.3f, 1}, {0, 0, 1}, 5, 4},
      {"shin standing, sunk 3 mm", true, {0, 0.197f, 1}, {0, 1, 0}, 0, 1},
      {"shin leaning", true, {2, 0.18f, 1}, {0, 0, 1}, 30, 1},
      {"shin lying across", true, {-2, 0.06f, 1}, {1, 0.2f, 1}, 80, 1},
      {"shin just above, within the breaking distance", true, {0, 0.202f, 0}, {0, 1, 0}, 0, 1},
      {"shin high above", true, {0, 0.5f, 0}, {1, 0, 0}, 45, 0},
      {"shin over the ground's edge", true, {29.95f, 0.13f, 0}, {0, 0, 1}, 40, 1},
  };
  btBoxShape ground(btVector3(30, 0.5f, 45));
  const btTransform groundAt(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
  btBoxShape foot(btVector3(0.05f, 0.035f, 0.12f));
  btCapsuleShape shin(0.065f, 0.40f - 2 * 0.065f);
  for (const FaceCase& c : cases) {
    for (bool groundFirst : {true, false}) {
      SCOPED_TRACE(c.name + (groundFirst ? ", ground first" : ", ground second"));
      btCollisionShape* shape = c.capsule ? static_cast<btCollisionShape*>(&shin) : &foot;
      // Two rounds: the second finds the points the first one kept.
      Probe general(false), faces(true);
      const auto want = general.Touch(&ground, groundAt, shape, At(c), groundFirst, 2);
      const auto got = faces.Touch(&ground, groundAt, shape, At(c), groundFirst, 2);
      EXPECT_EQ(static_cast<int>(want.size()), c.expectPoints);
      ASSERT_EQ(got.size(), want.size());
      for (const Contact& w : want) {
        bool found = false;
        for (const Contact& g : got) {
          found = found || ((g.onA - w.onA).length() < 2e-4f && (g.onB - w.onB).length() < 2e-4f &&
                            (g.normalOnB - w.normalOnB).length() < 1e-4f &&
                            std::abs(g.distance - w.distance) < 1e-4f);
        }
        EXPECT_TRUE(found) << "point on the part " << w.onA.x() << " " << w.onA.y() << " "
                           << w.onA.z() << " depth " << w.distance;
      }
    }
  }
}

}  // namespace
