// The ball joint of our own against the one it replaced, Bullet's six-degree spring joint with
// the same limits and the same rule for leaving out limits out of reach: a bar hung from a
// heavier one, swung about each axis at several speeds, must reach the same angles (it stops at
// the same limits) and keep its anchor as well.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/detail/BallJoint.h"

namespace {

constexpr float kDt = 1.0f / 50.0f;
const btVector3 kLower(-0.3f, -0.9f, -0.6f);
const btVector3 kUpper(0.5f, 0.9f, 0.6f);

// The joint as it was: Bullet's, with an axis's two limit rows left out while both limits are
// out of reach at the joint's speed.
class SixDofBallJoint final : public btGeneric6DofSpring2Constraint {
 public:
  SixDofBallJoint(btRigidBody& a, btRigidBody& b, const btTransform& inA, const btTransform& inB)
      : btGeneric6DofSpring2Constraint(a, b, inA, inB) {
    setLinearLowerLimit(btVector3(0, 0, 0));
    setLinearUpperLimit(btVector3(0, 0, 0));
    setAngularLowerLimit(kLower);
    setAngularUpperLimit(kUpper);
  }
  void getInfo1(btConstraintInfo1* info) override {
    btGeneric6DofSpring2Constraint::getInfo1(info);
    const btVector3 w = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
    const btVector3 change = w - lastW_;
    lastW_ = w;
    for (int i = 0; i < 3; ++i) {
      btRotationalLimitMotor2* m = getRotationalLimitMotor(i);
      if (m->m_currentLimit != 4) continue;  // both limits given
      const btScalar room = btMin(m->m_currentLimitError, -m->m_currentLimitErrorHi);
      const btScalar speed = btFabs(getAxis(i).dot(w)) + btFabs(getAxis(i).dot(change));
      if (room > 0.15f + 10.0f * speed * kDt) {
        m->m_currentLimit = 0;
        info->m_numConstraintRows -= 2;
      }
    }
  }

 private:
  btVector3 lastW_{0, 0, 0};
};

struct Swing {
  int axis;     // in the joint's frame: 0 twist, 1 and 2 the swings
  float speed;  // rad/s, signed
};

struct Outcome {
  btVector3 lowest, highest;  // the angles' extremes over the run
  float worstGap = 0;         // the anchors' largest separation
};

// Two bars in a world without gravity; the first heavy and held still by its mass, the second
// set turning about the joint.
class Rig {
 public:
  explicit Rig(bool ours)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, 0, 0));
    world_.getSolverInfo().m_numIterations = 12;
    heavy_ = Body(btVector3(0, 0, 0), 20.0f);
    light_ = Body(btVector3(0.6f, 0, 0), 1.0f);
    // The joint sits between the bars, its frame turned off the world's axes.
    const btQuaternion turn(btVector3(0.2f, 1.0f, 0.4f).normalized(), 0.5f);
    inA_ = btTransform(turn, btVector3(0.3f, 0, 0));
    inB_ = btTransform(turn, btVector3(-0.3f, 0, 0));
    if (ours) {
      joint_ = std::make_unique<engine::BallJoint>(*heavy_, *light_, inA_, inB_, kLower, kUpper,
                                                   &kDtValue_);
    } else {
      auto six = std::make_unique<SixDofBallJoint>(*heavy_, *light_, inA_, inB_);
      joint_ = std::move(six);
    }
    world_.addConstraint(joint_.get(), true);
  }
  ~Rig() {
    world_.removeConstraint(joint_.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  Outcome Run(const Swing& s) {
    const btVector3 axis =
        heavy_->getWorldTransform().getBasis() * inA_.getBasis().getColumn(s.axis);
    // Turning about the joint: the bar's centre moves round the anchor.
    const btVector3 w = axis * s.speed;
    const btVector3 anchor = (heavy_->getWorldTransform() * inA_).getOrigin();
    light_->setAngularVelocity(w);
    light_->setLinearVelocity(w.cross(light_->getCenterOfMassPosition() - anchor));
    Outcome o;
    o.lowest = btVector3(10, 10, 10);
    o.highest = btVector3(-10, -10, -10);
    for (int i = 0; i < 100; ++i) {
      world_.stepSimulation(kDt, 1, kDt);
      const btTransform ta = heavy_->getWorldTransform() * inA_;
      const btTransform tb = light_->getWorldTransform() * inB_;
      o.worstGap = std::max(o.worstGap, (ta.getOrigin() - tb.getOrigin()).length());
      // The angles as Bullet's joint measures them, for both.
      btGeneric6DofSpring2Constraint probe(*heavy_, *light_, inA_, inB_);
      probe.calculateTransforms();
      for (int k = 0; k < 3; ++k) {
        o.lowest[k] = std::min(o.lowest[k], probe.getAngle(k));
        o.highest[k] = std::max(o.highest[k], probe.getAngle(k));
      }
    }
    return o;
  }

 private:
  btRigidBody* Body(const btVector3& at, float mass) {
    btVector3 inertia;
    shape_.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape_, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
    bodies_.back()->setDamping(0, 0);
    world_.addRigidBody(bodies_.back().get());
    return bodies_.back().get();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape shape_{btVector3(0.3f, 0.05f, 0.05f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* heavy_ = nullptr;
  btRigidBody* light_ = nullptr;
  btTransform inA_, inB_;
  std::unique_ptr<btTypedConstraint> joint_;
  const float kDtValue_ = kDt;
};

class BallJointTest : public ::testing::TestWithParam<Swing> {};

TEST_P(BallJointTest, SwingsToTheSameLimitsAsTheJointItReplaced) {
  const Swing s = GetParam();
  const Outcome before = Rig(false).Run(s);
  const Outcome ours = Rig(true).Run(s);
  // 4 degrees: after a hard stop the bounce is chaotic.
  const float tolerance = 0.07f;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ours.lowest[k], before.lowest[k], tolerance) << "axis " << k;
    EXPECT_NEAR(ours.highest[k], before.highest[k], tolerance) << "axis " << k;
    // No further past a limit than the old joint went.
    EXPECT_GT(ours.lowest[k], std::min(kLower[k], before.lowest[k]) - tolerance) << "axis " << k;
    EXPECT_LT(ours.highest[k], std::max(kUpper[k], before.highest[k]) + tolerance) << "axis " << k;
  }
  // The swing reached the limit it was thrown at. The angles are A's turn in B's frame: the
  // second bar turning one way moves them the other.
  const float reached = s.speed > 0 ? ours.lowest[s.axis] : ours.highest[s.axis];
  const float limit = s.speed > 0 ? kLower[s.axis] : kUpper[s.axis];
  if (std::abs(s.speed) >= 3.0f) {
    EXPECT_NEAR(reached, limit, 0.1f);
  }
  EXPECT_LT(ours.worstGap, std::max(0.01f, 1.5f * before.worstGap));
}

INSTANTIATE_TEST_SUITE_P(Swings, BallJointTest,
                         ::testing::Values(Swing{0, 4.0f}, Swing{0, -4.0f}, Swing{0, 15.0f},
                                           Swing{1, 3.0f}, Swing{1, -8.0f}, Swing{1, 20.0f},
                                           Swing{2, 5.0f}, Swing{2, -12.0f}, Swing{2, 1.0f}),
                         [](const ::testing::TestParamInfo<Swing>& info) {
                           const Swing& s = info.param;
                           return "Axis" + std::to_string(s.axis) +
                                  (s.speed < 0 ? "Minus" : "Plus") +
                                  std::to_string(static_cast<int>(std::abs(s.speed)));
                         });

// The rows a solver gets from each joint for one pose, every row in Bullet's layout.
struct RowsOut {
  int count = 0;
  std::vector<float> j1l, j1a, j2l, j2a, error, lower, upper;
};
RowsOut RowsOf(btTypedConstraint& c) {
  constexpr int kSkip = 8, kMax = 9;
  btTypedConstraint::btConstraintInfo1 info1;
  c.getInfo1(&info1);
  RowsOut r;
  r.count = info1.m_numConstraintRows;
  for (auto* v : {&r.j1l, &r.j1a, &r.j2l, &r.j2a, &r.error}) v->assign(kSkip * kMax, 0.0f);
  r.lower.assign(kSkip * kMax, -SIMD_INFINITY);
  r.upper.assign(kSkip * kMax, SIMD_INFINITY);
  std::vector<float> cfm(kSkip * kMax, 0.0f);
  btTypedConstraint::btConstraintInfo2 info2;
  info2.fps = 1.0f / kDt;
  info2.erp = 0.2f;
  info2.m_J1linearAxis = r.j1l.data();
  info2.m_J1angularAxis = r.j1a.data();
  info2.m_J2linearAxis = r.j2l.data();
  info2.m_J2angularAxis = r.j2a.data();
  info2.rowskip = kSkip;
  info2.m_constraintError = r.error.data();
  info2.cfm = cfm.data();
  info2.m_lowerLimit = r.lower.data();
  info2.m_upperLimit = r.upper.data();
  info2.m_numIterations = 12;
  info2.m_damping = 1;
  c.getInfo2(&info2);
  return r;
}

TEST(BallJointRowsTest, WritesTheRowsOfBulletsJoint) {
  btBoxShape shape(btVector3(0.3f, 0.05f, 0.05f));
  btVector3 inertia;
  shape.calculateLocalInertia(1.0f, inertia);
  btRigidBody a(1.0f, nullptr, &shape, inertia), b(2.0f, nullptr, &shape, inertia * 2.0f);
  const btTransform inA(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.4f),
                        btVector3(0.3f, 0, 0));
  const btTransform inB(btQuaternion(btVector3(1, 0.2f, 0.5f).normalized(), -0.7f),
                        btVector3(-0.3f, 0.05f, 0));
  struct Pose {
    btVector3 angles;  // the relative turn, as Bullet's Euler set (z, y, x)
    btVector3 slip;    // the anchors' separation
    btVector3 spin;    // the second body's spin
  };
  const Pose poses[] = {
      {{0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0, 0, 0}},                   // at rest: only the anchor rows
      {{0.1f, 0.75f, -0.25f}, {0.01f, -0.02f, 0.005f}, {1, 2, 3}},  // near limits, moving
      {{0.5f, -0.2f, 0.45f}, {0, 0, 0.03f}, {-4, 0, 1}},            // two limits passed
      {{-0.55f, 0.1f, 0.05f}, {0, 0, 0}, {0, 0, 20}},               // out of reach, but fast
  };
  for (const Pose& p : poses) {
    SCOPED_TRACE("pose " + std::to_string(&p - poses));
    btQuaternion turn;
    turn.setEulerZYX(p.angles.x(), p.angles.y(), p.angles.z());
    const btTransform poseA(btQuaternion(0.2f, 0.1f, 0.3f), btVector3(0, 1, 0));
    a.setCenterOfMassTransform(poseA);
    b.setCenterOfMassTransform(poseA * inA * btTransform(turn, p.slip) * inB.inverse());
    a.setAngularVelocity(btVector3(0.5f, 0, 0));
    b.setAngularVelocity(p.spin);
    SixDofBallJoint bullets(a, b, inA, inB);
    engine::BallJoint ours(a, b, inA, inB, kLower, kUpper, &kDt);
    const RowsOut want = RowsOf(bullets), got = RowsOf(ours);
    ASSERT_EQ(got.count, want.count);
    for (int i = 0; i < 8 * want.count; ++i) {
      SCOPED_TRACE("row " + std::to_string(i / 8) + ", entry " + std::to_string(i % 8));
      EXPECT_NEAR(got.j1l[i], want.j1l[i], 1e-5f);
      EXPECT_NEAR(got.j1a[i], want.j1a[i], 1e-5f);
      EXPECT_NEAR(got.j2l[i], want.j2l[i], 1e-5f);
      EXPECT_NEAR(got.j2a[i], want.j2a[i], 1e-5f);
      EXPECT_NEAR(got.error[i], want.error[i], 1e-4f);
      EXPECT_EQ(got.lower[i], want.lower[i]);
      EXPECT_EQ(got.upper[i], want.upper[i]);
    }
  }
}

}  // namespace
