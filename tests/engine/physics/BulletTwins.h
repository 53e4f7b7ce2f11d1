#pragma once

// For tests that step one of our Bullet pieces beside Bullet's own and expect the same bits.

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace vorn_test {

inline bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every rigid body's pose, speeds and activation state, in order, for a bitwise comparison.
inline std::vector<float> BodyStates(
    const std::vector<std::unique_ptr<btCollisionObject>>& objects) {
  std::vector<float> s;
  for (const auto& o : objects) {
    const btRigidBody* rb = btRigidBody::upcast(o.get());
    if (!rb) continue;
    const btTransform& t = rb->getWorldTransform();
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) s.push_back(t.getBasis()[r][k]);
    for (int k = 0; k < 3; ++k) {
      s.push_back(t.getOrigin()[k]);
      s.push_back(rb->getLinearVelocity()[k]);
      s.push_back(rb->getAngularVelocity()[k]);
    }
    s.push_back(static_cast<float>(rb->getActivationState()));
  }
  return s;
}

// The same states to the bit, or the first value that differs.
inline ::testing::AssertionResult SameStates(const std::vector<float>& ours,
                                             const std::vector<float>& bullets) {
  if (ours.size() != bullets.size())
    return ::testing::AssertionFailure()
           << ours.size() << " values against Bullet's " << bullets.size();
  for (size_t k = 0; k < ours.size(); ++k)
    if (!SameBits(ours[k], bullets[k]))
      return ::testing::AssertionFailure()
             << "value " << k << ": " << ours[k] << " vs Bullet's " << bullets[k];
  return ::testing::AssertionSuccess();
}

// Bullet's world of a scene stepped beside its twin, with the scene's bodies and joints. Make it
// the scene's last member: it takes them out of the world before the scene's shapes go.
template <class WorldType, class SolverType = btSequentialImpulseConstraintSolver,
          class BroadphaseType = btDbvtBroadphase>
struct TwinWorld {
  TwinWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -9.81f, 0));
  }
  ~TwinWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  TwinWorld(const TwinWorld&) = delete;
  TwinWorld& operator=(const TwinWorld&) = delete;

  void Step() { world.stepSimulation(1.0f / 50.0f, 1, 1.0f / 50.0f); }
  std::vector<float> State() const { return BodyStates(objects); }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  BroadphaseType broadphase;
  SolverType solver;
  WorldType world;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

}  // namespace vorn_test
