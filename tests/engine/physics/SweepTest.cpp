// The sweeps of continuous collision leave out objects out of the path's reach before Bullet's
// time of impact: no object Bullet's sweep can hit may be left out, and a world of fast bodies
// must step exactly as Bullet's own.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/SweepReach.h"
#include "tests/engine/physics/BulletTwins.h"

namespace {

// Bullet's own time of impact of a sphere moving from `from` to `to` against the object.
struct BulletsImpact : btCollisionWorld::ClosestConvexResultCallback {
  BulletsImpact() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
    return ClosestConvexResultCallback::addSingleResult(r, world);
  }
};
// Bullet's sweeps of continuous collision allow no penetration in the time of impact.
bool BulletHits(const btVector3& from, const btVector3& to, btScalar radius,
                btCollisionObject& object) {
  btSphereShape sphere(radius);
  BulletsImpact impact;
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  btCollisionWorld::objectQuerySingle(&sphere, a, b, &object, object.getCollisionShape(),
                                      object.getWorldTransform(), impact, 0);
  return impact.hasHit();
}

struct ShapeCase {
  const char* name;
  std::unique_ptr<btCollisionShape> shape;
  btScalar size;  // a radius that holds the whole shape
};

std::vector<ShapeCase> Shapes() {
  std::vector<ShapeCase> s;
  s.push_back({"box", std::make_unique<btBoxShape>(btVector3(0.3f, 0.1f, 0.2f)), 0.4f});
  s.push_back({"flat box", std::make_unique<btBoxShape>(btVector3(2.0f, 0.5f, 2.0f)), 2.9f});
  s.push_back({"capsule Y", std::make_unique<btCapsuleShape>(0.06f, 0.3f), 0.22f});
  s.push_back({"capsule X", std::make_unique<btCapsuleShapeX>(0.1f, 0.2f), 0.21f});
  s.push_back({"capsule Z", std::make_unique<btCapsuleShapeZ>(0.05f, 0.4f), 0.26f});
  s.push_back({"sphere", std::make_unique<btSphereShape>(0.12f), 0.13f});
  return s;
}

TEST(SweepTest, NoObjectBulletsSweepHitsIsLeftOut) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (ShapeCase& c : Shapes()) {
    btCollisionObject object;
    object.setCollisionShape(c.shape.get());
    int hits = 0, left = 0, missesLeftIn = 0;
    for (int i = 0; i < 3000; ++i) {
      const btQuaternion turn(btVector3(unit(rng), unit(rng), unit(rng)).normalized(),
                              3.0f * unit(rng));
      object.setWorldTransform(
          btTransform(turn, btVector3(unit(rng), unit(rng), unit(rng)) * 0.3f));
      const btScalar radius = 0.02f + 0.05f * (unit(rng) + 1.0f);
      const btScalar spread = c.size + 0.3f;
      const btVector3 from = btVector3(unit(rng), unit(rng), unit(rng)) * spread;
      // Half the sweeps aim at the object's centre, so that plenty of them hit.
      const btVector3 aim =
          (i % 2) ? btVector3(unit(rng), unit(rng), unit(rng)) * spread
                  : from + (object.getWorldTransform().getOrigin() - from) * (1.0f + unit(rng));
      const bool reach = engine::SweepMayReach(from, aim, engine::SweepReachFor(radius), object);
      if (BulletHits(from, aim, radius, object)) {
        ++hits;
        ASSERT_TRUE(reach) << c.name << " sweep " << i << ": Bullet hits what was left out";
      } else if (!reach) {
        ++left;
      } else {
        ++missesLeftIn;
      }
    }
    EXPECT_GT(hits, 300) << c.name;
    // Most sweeps that miss should be told apart without Bullet's time of impact.
    EXPECT_GT(left, missesLeftIn) << c.name;
  }
}

// Sweeps that pass a known distance from the shape's surface: out of reach beyond it, within
// reach when grazing it.
TEST(SweepTest, ReachFollowsTheShapesOwnSurface) {
  struct Pass {
    const char* name;
    btCollisionShape* shape;
    btQuaternion turn;
    btVector3 from, to;  // in the shape's frame before the turn
    btScalar reach;
    bool expected;
  };
  btBoxShape box(btVector3(0.3f, 0.1f, 0.2f));
  btCapsuleShape capsule(0.06f, 0.3f);  // along Y, tips at +-0.21
  btCapsuleShapeZ capsuleZ(0.06f, 0.3f);
  btSphereShape sphere(0.1f);
  const btQuaternion none = btQuaternion::getIdentity();
  const btQuaternion quarter(btVector3(0, 0, 1), SIMD_HALF_PI);
  const Pass passes[] = {
      {"above the box", &box, none, {-1, 0.2f, 0}, {1, 0.2f, 0}, 0.09f, false},
      {"grazing the box", &box, none, {-1, 0.2f, 0}, {1, 0.2f, 0}, 0.11f, true},
      {"through the box", &box, none, {-1, 0, 0}, {1, 0, 0}, 0.0f, true},
      {"short of the box", &box, none, {-1, 0, 0}, {-0.45f, 0, 0}, 0.1f, false},
      {"past a corner", &box, none, {0.5f, 0.3f, 0}, {0.3f, 0.5f, 0}, 0.1f, false},
      {"turned box, its long side", &box, quarter, {0.2f, -1, 0}, {0.2f, 1, 0}, 0.05f, false},
      {"turned box, into it", &box, quarter, {0.05f, -1, 0}, {0.05f, 1, 0}, 0.0f, true},
      {"beside the capsule", &capsule, none, {0.2f, -1, 0}, {0.2f, 1, 0}, 0.13f, false},
      {"grazing the capsule", &capsule, none, {0.2f, -1, 0}, {0.2f, 1, 0}, 0.15f, true},
      {"over its tip", &capsule, none, {-1, 0.32f, 0}, {1, 0.32f, 0}, 0.1f, false},
      {"onto its tip", &capsule, none, {0, 1, 0}, {0, 0.3f, 0}, 0.1f, true},
      {"across a Z capsule", &capsuleZ, none, {0, -1, 0.2f}, {0, 1, 0.2f}, 0.0f, true},
      {"past a Z capsule's tip", &capsuleZ, none, {0, -1, 0.35f}, {0, 1, 0.35f}, 0.1f, false},
      {"standing still near it", &capsule, none, {0.2f, 0, 0}, {0.2f, 0, 0}, 0.1f, false},
      {"beside the sphere", &sphere, none, {-1, 0.3f, 0}, {1, 0.3f, 0}, 0.19f, false},
      {"grazing the sphere", &sphere, none, {-1, 0.3f, 0}, {1, 0.3f, 0}, 0.21f, true},
  };
  const btTransform placed(btQuaternion(btVector3(1, 1, 0).normalized(), 0.7f),
                           btVector3(2, -1, 0.5f));
  for (const Pass& p : passes) {
    btCollisionObject object;
    object.setCollisionShape(p.shape);
    const btTransform pose = placed * btTransform(p.turn);
    object.setWorldTransform(pose);
    EXPECT_EQ(engine::SweepMayReach(placed * p.from, placed * p.to, p.reach, object), p.expected)
        << p.name;
  }
  btCompoundShape compound;
  btCollisionObject unknown;
  unknown.setCollisionShape(&compound);
  EXPECT_TRUE(engine::SweepMayReach({10, 0, 0}, {11, 0, 0}, 0.01f, unknown))
      << "a shape it does not know is never left out";
}

// Fast parts thrown at a thin wall, at bodies standing on the ground and at the ground.
template <class WorldType>
class FastScene {
 public:
  FastScene() {
    Static(&groundShape_, btVector3(0, -0.5f, 0));
    Static(&wallShape_, btVector3(3, 1, 0));
    // Targets on the ground between the throwers and the wall.
    Body(&boxShape_, btVector3(1.5f, 0.15f, 0.4f), btVector3(0, 0, 0), 1.0f, 0);
    Body(&capsuleShape_, btVector3(1.5f, 0.3f, -0.4f), btVector3(0, 0, 0), 1.0f, 0);
    Body(&sphereShape_, btVector3(1.0f, 0.1f, 0.0f), btVector3(0, 0, 0), 1.0f, 0);
    // A heavy one in the first thrower's way, high enough that only its sweep meets it in time.
    Body(&boxShape_, btVector3(1.0f, 0.5f, -0.6f), btVector3(0, 0, 0), 50.0f, 0);
    // Throwers: fast enough to pass the wall in one step without their sweeps.
    for (int i = 0; i < 6; ++i) {
      const float z = -0.6f + 0.24f * static_cast<float>(i);
      btCollisionShape* shape = i % 3 == 0   ? static_cast<btCollisionShape*>(&sphereShape_)
                                : i % 3 == 1 ? static_cast<btCollisionShape*>(&capsuleShape_)
                                             : static_cast<btCollisionShape*>(&boxShape_);
      Body(shape, btVector3(-1.0f, 0.5f + 0.2f * static_cast<float>(i % 2), z),
           btVector3(40.0f + 8.0f * static_cast<float>(i), -3.0f * static_cast<float>(i % 3), 0),
           0.5f, 0.08f);
    }
    // One that sweeps against static objects only, as our corpses do.
    Body(&sphereShape_, btVector3(-1.0f, 0.15f, 0.4f), btVector3(60, 0, 0), 0.5f, 0.08f,
         btBroadphaseProxy::StaticFilter);
    // And one dropped onto the ground from high up.
    Body(&capsuleShape_, btVector3(0.5f, 6.0f, 0.0f), btVector3(0, -70, 0), 0.5f, 0.05f);
    // A pad laid twice in the same place with different friction: a sweep onto it hits both at
    // the same fraction, and which one it takes decides the contact's friction.
    Static(&padShape_, btVector3(-6, 0.3f, -3), 0.1f);
    Static(&padShape_, btVector3(-6, 0.3f, -3), 0.9f);
    Body(&sphereShape_, btVector3(-5.8f, 1.0f, -3), btVector3(-8, -25, 0), 0.5f, 0.08f,
         btBroadphaseProxy::StaticFilter);
  }
  void Step() { twin_.Step(); }
  std::vector<float> State() const { return twin_.State(); }
  float FurthestX() const {
    float x = -1e9f;
    for (const auto& o : twin_.objects)
      if (btRigidBody::upcast(o.get())) x = std::max(x, o->getWorldTransform().getOrigin().x());
    return x;
  }
  float LowestY() const {
    float y = 1e9f;
    for (const auto& o : twin_.objects)
      if (btRigidBody::upcast(o.get())) y = std::min(y, o->getWorldTransform().getOrigin().y());
    return y;
  }

 private:
  // In the static group, as the engine puts its static colliders.
  void Static(btCollisionShape* shape, const btVector3& at, float friction = 0.5f) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setFriction(friction);
    twin_.world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter);
    twin_.objects.push_back(std::move(o));
  }
  void Body(btCollisionShape* shape, const btVector3& at, const btVector3& velocity, float mass,
            float ccd, int mask = btBroadphaseProxy::AllFilter) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), at.z()), at);
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setLinearVelocity(velocity);
    rb->setAngularVelocity(btVector3(0, 5.0f * at.z(), 3.0f));
    if (ccd > 0) {
      rb->setCcdMotionThreshold(ccd);
      rb->setCcdSweptSphereRadius(ccd * 0.8f);
    }
    twin_.world.addRigidBody(rb.get(), btBroadphaseProxy::DefaultFilter, mask);
    twin_.objects.push_back(std::move(rb));
  }

  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape wallShape_{btVector3(0.03f, 1.0f, 2.0f)};
  btBoxShape padShape_{btVector3(0.5f, 0.05f, 0.5f)};
  btBoxShape boxShape_{btVector3(0.12f, 0.1f, 0.08f)};
  btCapsuleShape capsuleShape_{0.07f, 0.2f};
  btSphereShape sphereShape_{0.1f};
  vorn_test::TwinWorld<WorldType> twin_;  // last: see TwinWorld
};

TEST(SweepTest, FastBodiesStepExactlyAsInBulletsWorld) {
  FastScene<btDiscreteDynamicsWorld> bullets;
  FastScene<engine::DynamicsWorld> ours;
  for (int step = 0; step < 150; ++step) {
    bullets.Step();
    ours.Step();
    ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State())) << "step " << step;
  }
  // The sweeps did their work: nothing went through the thin wall or the ground.
  EXPECT_LT(ours.FurthestX(), 3.0f);
  EXPECT_GT(ours.LowestY(), -0.1f);
}

}  // namespace
