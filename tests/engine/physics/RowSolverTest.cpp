// The solver's row updates must give exactly what Bullet's own give: a fight replays bit for bit.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/detail/RowSolver.h"
#include "tests/engine/physics/BulletTwins.h"

namespace {

// Runs Bullet's scalar row solvers and the engine's on byte-for-byte copies of the same random
// input, then compares what they return and what they leave behind bit by bit. The fixture draws
// two solver bodies and one row from its seeded generator, shaped by a RowCase. Both solvers
// change their arguments in place, so the copies must be taken before either runs. A second test
// builds the same pile of jointed chains in two worlds, one per solver, and compares their states
// after each step.
struct RowCase {
  std::string name;
  float lower, upper;  // the row's limits; the solver's infinity for none
  float cfm;
  bool bodyBMoves;      // false: the second body is the world (no body behind it)
  bool partialFactors;  // bodies locked along some axes
  float pushBias;       // moves the starting impulse, to reach either limit
};

class RowSolverTest : public ::testing::TestWithParam<RowCase> {
 protected:
  RowSolverTest() : shape_(0.5f), body_(1.0f, nullptr, &shape_) {}

  // The order in which the three draws are evaluated is up to the compiler, so the vectors may
  // differ between builds. That does no harm: both solvers get copies of one draw.
  btVector3 Vec(float spread) {
    std::uniform_real_distribution<float> u(-spread, spread);
    return btVector3(u(rng_), u(rng_), u(rng_));
  }
  // A factor of 0 locks an axis, 0.5 halves the response along it and 1 leaves it free.
  btVector3 Factors(bool partial) {
    if (!partial) return btVector3(1, 1, 1);
    std::uniform_int_distribution<int> pick(0, 2);
    const float choices[] = {0.0f, 0.5f, 1.0f};
    return btVector3(choices[pick(rng_)], choices[pick(rng_)], choices[pick(rng_)]);
  }
  void FillBody(btSolverBody& s, bool moves, bool partial) {
    // Clearing the whole struct gives the fields not set below a definite value.
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    // Null stands for the world. Two moving bodies can share body_, since the test never reads its
    // state.
    s.m_originalBody = moves ? &body_ : nullptr;
    // The world's body gets random deltas too, so a solver that skipped or altered them would
    // differ from Bullet's.
    s.internalGetDeltaLinearVelocity() = Vec(3.0f);
    s.internalGetDeltaAngularVelocity() = Vec(3.0f);
    s.m_linearFactor = Factors(partial);
    s.m_angularFactor = Factors(partial);
    // The factor is folded in here, so a locked axis has no inverse mass. The world has none on
    // any axis, and an impulse cannot change its linear velocity.
    s.m_invMass = moves ? Vec(2.0f).absolute() * s.m_linearFactor : btVector3(0, 0, 0);
  }
  void FillRow(btSolverConstraint& row, const RowCase& c) {
    std::memset(static_cast<void*>(&row), 0, sizeof(row));
    row.m_contactNormal1 = Vec(1.0f);
    row.m_contactNormal2 = -row.m_contactNormal1;
    row.m_relpos1CrossNormal = Vec(1.0f);
    row.m_relpos2CrossNormal = Vec(1.0f);
    row.m_angularComponentA = Vec(4.0f);
    // Zero for the world, as with its inverse mass, so that its angular velocity stays put as
    // well.
    row.m_angularComponentB = c.bodyBMoves ? Vec(4.0f) : btVector3(0, 0, 0);
    std::uniform_real_distribution<float> u(0.05f, 2.0f);
    row.m_jacDiagABInv = u(rng_);
    row.m_rhs = Vec(2.0f).x();
    row.m_cfm = c.cfm;
    // The start may lie outside the limits. With a bias of 1 it falls between 0 and 2, mostly
    // above an upper limit of 0.2, so the update has to pull it back.
    row.m_appliedImpulse = Vec(1.0f).x() + c.pushBias;
    row.m_lowerLimit = c.lower;
    row.m_upperLimit = c.upper;
  }

  // GoogleTest builds a new fixture for each case, so each starts from this seed and a failing
  // draw can be reached again by rerunning its case alone.
  std::mt19937 rng_{20261223u};
  // Must stay ahead of body_, which is constructed with its address.
  btSphereShape shape_;
  btRigidBody body_;
};

// Compares x, y and z only, not the fourth float btVector3 carries as padding.
void ExpectSameVector(const btVector3& ours, const btVector3& bullets, const char* what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(vorn_test::SameBits(ours[k], bullets[k]))
        << what << "[" << k << "]: " << ours[k] << " vs Bullet's " << bullets[k];
}

TEST_P(RowSolverTest, GivesBulletsImpulsesAndVelocitiesBitForBit) {
  const RowCase& c = GetParam();
  btSequentialImpulseConstraintSolver bullet;
  // The order must match that of ours below: kind 0 clamps to both limits, kind 1 to the lower one
  // only.
  const btSingleConstraintRowSolver reference[] = {bullet.getScalarConstraintRowSolverGeneric(),
                                                   bullet.getScalarConstraintRowSolverLowerLimit()};
  const btSingleConstraintRowSolver ours[] = {&engine::SolveRowClamped, &engine::SolveRowPushOnly};
  int clampedLow = 0, clampedHigh = 0;
  for (int kind = 0; kind < 2; ++kind) {
    for (int draw = 0; draw < 200; ++draw) {
      // The pools hold bodies at any 8-byte offset; so do these.
      auto store = std::make_unique<unsigned char[]>(4 * sizeof(btSolverBody) + 8);
      // All four bodies fit exactly after the 8 spare bytes. Where new returns 16-byte aligned
      // memory, this puts them off that boundary, so a solver relying on aligned SIMD loads could
      // fault here.
      auto* bodies = reinterpret_cast<btSolverBody*>(store.get() + 8);
      FillBody(bodies[0], true, c.partialFactors);
      FillBody(bodies[1], c.bodyBMoves, c.partialFactors);
      // Bodies 0 and 1 go to Bullet's solver, and their copies 2 and 3 to ours.
      std::memcpy(static_cast<void*>(&bodies[2]), &bodies[0], 2 * sizeof(btSolverBody));
      btSolverConstraint row, rowCopy;
      FillRow(row, c);
      std::memcpy(static_cast<void*>(&rowCopy), &row, sizeof row);

      const float r1 = reference[kind](bodies[0], bodies[1], row);
      const float r2 = ours[kind](bodies[2], bodies[3], rowCopy);
      SCOPED_TRACE("row kind " + std::to_string(kind) + ", draw " + std::to_string(draw));
      EXPECT_TRUE(vorn_test::SameBits(r2, r1)) << r2 << " vs Bullet's " << r1;
      EXPECT_TRUE(vorn_test::SameBits(rowCopy.m_appliedImpulse, row.m_appliedImpulse))
          << rowCopy.m_appliedImpulse << " vs Bullet's " << row.m_appliedImpulse;
      for (int k = 0; k < 2; ++k) {
        ExpectSameVector(bodies[2 + k].internalGetDeltaLinearVelocity(),
                         bodies[k].internalGetDeltaLinearVelocity(), "linear");
        ExpectSameVector(bodies[2 + k].internalGetDeltaAngularVelocity(),
                         bodies[k].internalGetDeltaAngularVelocity(), "angular");
      }
      // Exact equality is enough, because a clamped row is given the limit itself.
      if (row.m_appliedImpulse == row.m_lowerLimit) ++clampedLow;
      // Kind 1 has no upper clamp, so it cannot count towards this one.
      if (kind == 0 && row.m_appliedImpulse == row.m_upperLimit) ++clampedHigh;
      // One bad draw is enough to report; the limit counts below would be incomplete.
      if (HasFailure()) return;
    }
  }
  // The case reaches the limits it is meant to reach.
  if (c.lower > -1e10f) {
    // Only finite limits get this far: -0.4 is checked, while -BT_LARGE_FLOAT lies below the
    // threshold and is skipped.
    EXPECT_GT(clampedLow, 0);
  }
  if (c.upper < 1e10f) {
    EXPECT_GT(clampedHigh, 0);
  }
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowSolverTest,
    ::testing::Values(
        RowCase{"Unlimited", -BT_LARGE_FLOAT, BT_LARGE_FLOAT, 0.0f, true, false, 0.0f},
        RowCase{"Soft", -BT_LARGE_FLOAT, BT_LARGE_FLOAT, 0.3f, true, false, 0.0f},
        RowCase{"ContactAgainstTheWorld", 0.0f, BT_LARGE_FLOAT, 0.0f, false, false, 0.0f},
        RowCase{"FrictionBetweenLimits", -0.4f, 0.4f, 0.0f, true, false, 0.0f},
        RowCase{"PushedOntoTheUpperLimit", -0.2f, 0.2f, 0.1f, true, false, 1.0f},
        RowCase{"LockedAxes", -0.5f, 0.5f, 0.0f, true, true, 0.0f}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Two Bullet worlds built alike, one with Bullet's solver and one with ours: a pile of jointed
// chains (two apart, one fallen across another so that contacts tie them into one island), on
// the ground and on each other, some on fewer iterations than the world's.
template <class SolverType>
class PileScene {
 public:
  PileScene() {
    // Chains given 4 or 6 iterations drop their joint rows out early while the others run on to
    // 12.
    twin_.world.getSolverInfo().m_numIterations = 12;
    auto* ground = new btCollisionObject();
    ground->setCollisionShape(&groundShape_);
    // Half a unit down with a half height of 0.5, so the ground's top is at y = 0.
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground->setFriction(0.8f);
    twin_.world.addCollisionObject(ground);
    twin_.objects.emplace_back(ground);
    Chain(btVector3(-3, 1.2f, 0), 0.0f, -1);
    Chain(btVector3(3, 1.2f, 0), 0.3f, 4);
    // A roll of 1.57 stands this chain upright, its centres climbing from y = 1.0 to about 2.26.
    Chain(btVector3(0, 1.0f, 0), 1.57f, -1);
    Chain(btVector3(0.2f, 2.2f, 0.3f), 0.8f, 6);
  }
  void Step() { twin_.Step(); }
  std::vector<float> State() const { return twin_.State(); }

 private:
  // Four boxes in a row along x, tilted by roll, joined by a ball joint with limits, a hinge and
  // a fixed joint; iterations < 0 keeps the world's count.
  void Chain(btVector3 at, float roll, int iterations) {
    const btQuaternion tilt(btVector3(0, 0, 1), roll);
    btRigidBody* prev = nullptr;
    for (int i = 0; i < 4; ++i) {
      const btVector3 offset = btMatrix3x3(tilt) * btVector3(0.42f * static_cast<float>(i), 0, 0);
      btRigidBody* rb = Body(btTransform(tilt, at + offset), 1.0f + 0.5f * static_cast<float>(i));
      if (prev) {
        // Centres are 0.42 apart, so pivots 0.21 from each meet midway and the joints start
        // without error.
        const btTransform inPrev(btQuaternion::getIdentity(), btVector3(0.21f, 0, 0));
        const btTransform inNext(btQuaternion::getIdentity(), btVector3(-0.21f, 0, 0));
        std::unique_ptr<btTypedConstraint> c;
        if (i == 1) {
          auto six = std::make_unique<btGeneric6DofSpring2Constraint>(*prev, *rb, inPrev, inNext);
          // Equal linear limits of zero lock the pivot, leaving only the limited rotation of a
          // ball joint.
          six->setLinearLowerLimit(btVector3(0, 0, 0));
          six->setLinearUpperLimit(btVector3(0, 0, 0));
          six->setAngularLowerLimit(btVector3(-0.3f, -0.5f, -0.2f));
          six->setAngularUpperLimit(btVector3(0.3f, 0.5f, 0.2f));
          c = std::move(six);
        } else if (i == 2) {
          // The hinge turns about the frames' z axis, the same axis the chain is tilted around.
          auto hinge = std::make_unique<btHingeConstraint>(*prev, *rb, inPrev, inNext, false);
          hinge->setLimit(-0.6f, 0.4f);
          c = std::move(hinge);
        } else {
          c = std::make_unique<btFixedConstraint>(*prev, *rb, inPrev, inNext);
        }
        if (iterations > 0) c->setOverrideNumSolverIterations(iterations);
        // True turns off collision between the two joined boxes, whose ends are only 0.02 apart.
        twin_.world.addConstraint(c.get(), true);
        twin_.joints.push_back(std::move(c));
      }
      prev = rb;
    }
  }
  btRigidBody* Body(const btTransform& pose, float mass) {
    btVector3 inertia;
    boxShape_.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &boxShape_, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = 0.6f;
    auto* rb = new btRigidBody(info);
    // Keeps the bodies awake, so that late steps still solve rows instead of comparing sleeping
    // piles.
    rb->setActivationState(DISABLE_DEACTIVATION);
    twin_.world.addRigidBody(rb);
    twin_.objects.emplace_back(rb);
    return rb;
  }

  // The shapes are declared before twin_, so they outlive the world and bodies that point to them.
  btBoxShape groundShape_{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape_{btVector3(0.2f, 0.1f, 0.1f)};
  vorn_test::TwinWorld<btDiscreteDynamicsWorld, SolverType> twin_;  // last: see TwinWorld
};

TEST(RowSolverWorldTest, StepsJointsAndContactsExactlyAsBulletsSolver) {
  PileScene<btSequentialImpulseConstraintSolver> bullets;
  PileScene<engine::RowSolver> ours;
  std::vector<float> start = ours.State();
  for (int step = 0; step < 150; ++step) {
    bullets.Step();
    ours.Step();
    // Stops at the first step that differs, since later differences would only follow from it.
    ASSERT_TRUE(vorn_test::SameStates(ours.State(), bullets.State())) << "step " << step;
  }
  // The pile fell, collided and swung: the comparison covered a real fight of rows.
  const std::vector<float> end = ours.State();
  float moved = 0;
  // The largest change in any single state value. Our world alone will do, as the loop has shown
  // the two equal.
  for (size_t k = 0; k < end.size(); ++k) moved = std::max(moved, std::abs(end[k] - start[k]));
  EXPECT_GT(moved, 0.5f);
}

}  // namespace
