// Joints as Bullet constraints, built from the placement when they start.

#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kMassRatioWarning = 10.0f;

// Basis whose columns are the joint's axes in the body's space.
btMatrix3x3 JointBasis(const Joint* j) {
  glm::mat3 m(1.0f);
  if (dynamic_cast<const HingeJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Hinge, j->axis(), glm::vec3(0.0f));
  else if (auto* cj = dynamic_cast<const CharacterJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Character, cj->axis(), cj->swingAxis());
  // glm is column-major, btMatrix3x3 takes rows.
  return btMatrix3x3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

// A ball joint. Bullet gives every limited axis two rows each step, a pair that holds the joint
// off its lower and upper limit and only acts when the joint would close on one faster than the
// error correction allows (a fifth of the gap a step). An axis whose limits are out of reach at
// the joint's speed, with room to spare, leaves its rows out of the step. The speed counts the
// last step's change on top of the present one: a driven limb speeds up by much of its top
// speed in one step, through the joints, which the present speed alone does not show.
class BallJointConstraint final : public btGeneric6DofSpring2Constraint {
 public:
  BallJointConstraint(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                      const btTransform& inB, const float* stepDt)
      : btGeneric6DofSpring2Constraint(a, b, inA, inB), stepDt_(stepDt) {}

  void getInfo1(btConstraintInfo1* info) override {
    btGeneric6DofSpring2Constraint::getInfo1(info);
    const btVector3 w = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
    const btVector3 change = w - lastW_;
    lastW_ = w;
    for (int i = 0; i < 3; ++i) {
      btRotationalLimitMotor2* m = getRotationalLimitMotor(i);
      if (m->m_currentLimit != kBetweenLimits || m->m_enableMotor || m->m_enableSpring) continue;
      // Inside the limits the low error is positive and the high one negative.
      const btScalar room = btMin(m->m_currentLimitError, -m->m_currentLimitErrorHi);
      const btVector3 axis = getAxis(i);
      const btScalar speed = btFabs(axis.dot(w)) + btFabs(axis.dot(change));
      if (room > kMargin + kSpeedFactor * speed * *stepDt_) {
        m->m_currentLimit = 0;
        info->m_numConstraintRows -= 2;
      }
    }
  }

 private:
  // The rows act once the joint closes faster than a fifth of the gap a step; twice that is
  // kept, and some room besides.
  static constexpr btScalar kSpeedFactor = 10.0f;
  static constexpr btScalar kMargin = 0.15f;
  // Bullet's m_currentLimit for an axis inside both its limits, both rows given.
  static constexpr int kBetweenLimits = 4;
  const float* stepDt_;
  btVector3 lastW_{0, 0, 0};
};

}  // namespace

void PhysicsWorld::AddJoint(Joint* j) {
  JointImpl& ji = *j->impl();
  ji.owner = j;
  ji.active = true;
  if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
  BuildJoint(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  DestroyConstraint(j);
  j->impl()->active = false;
  // Switched back on, a joint starts afresh from the placement of that moment.
  j->impl()->haveFrames = false;
  std::erase(joints_, j);
}

void PhysicsWorld::JointChanged(Joint* j) {
  JointImpl& ji = *j->impl();
  if (!ji.active) return;
  DestroyConstraint(j);
  ji.haveFrames = false;
  BuildJoint(j);
}

void PhysicsWorld::InvalidateJointsOf(Rigidbody* rb) {
  for (Joint* j : joints_) {
    JointImpl& ji = *j->impl();
    if (ji.constraint && (ji.a == rb || ji.b == rb)) {
      DestroyConstraint(j);
      jointsDirty_ = true;
    }
  }
}

void PhysicsWorld::SolverIterationsChanged(Rigidbody* rb) {
  for (Joint* j : joints_) {
    JointImpl& ji = *j->impl();
    if (ji.constraint && (ji.a == rb || ji.b == rb)) ApplySolverIterations(ji);
  }
}

void PhysicsWorld::ApplySolverIterations(JointImpl& ji) {
  const int iterations =
      std::max(ji.a ? ji.a->solverIterations() : 0, ji.b ? ji.b->solverIterations() : 0);
  // Bullet's -1: the world's count.
  ji.constraint->setOverrideNumSolverIterations(iterations > 0 ? iterations : -1);
}

void PhysicsWorld::DestroyConstraint(Joint* j) {
  JointImpl& ji = *j->impl();
  if (!ji.constraint) return;
  dynamics_->removeConstraint(ji.constraint.get());
  ji.constraint.reset();
  if (ji.excludes && ji.a && ji.b) {
    auto drop = [this](const Rigidbody* x, const Rigidbody* y) {
      auto it = jointExcluded_.find(x);
      if (it == jointExcluded_.end()) return;
      auto jt = it->second.find(y);
      if (jt != it->second.end() && --jt->second <= 0) it->second.erase(jt);
      if (it->second.empty()) jointExcluded_.erase(it);
    };
    drop(ji.a, ji.b);
    drop(ji.b, ji.a);
  }
  ji.excludes = false;
  ji.a = ji.b = nullptr;
  if (ji.active) jointsDirty_ = true;
}

void PhysicsWorld::BuildJoints() {
  jointsDirty_ = false;
  for (size_t i = 0; i < joints_.size(); ++i) {
    Joint* j = joints_[i];
    if (j->impl()->active && !j->impl()->constraint) BuildJoint(j);
  }
}

bool PhysicsWorld::BuildJoint(Joint* j) {
  JointImpl& ji = *j->impl();
  if (ji.constraint) return true;
  Rigidbody* a = j->GetComponent<Rigidbody>();
  if (!a || !a->impl()->active) {
    if (!ji.warned)
      Log::Warning("Joint on '" + j->gameObject()->name() + "' needs a Rigidbody on its object");
    ji.warned = true;
    return false;
  }
  Rigidbody* b = j->connectedBody();
  if (b == a) {
    if (!ji.warned)
      Log::Warning("Joint on '" + j->gameObject()->name() + "' is connected to its own body");
    ji.warned = true;
    return false;
  }
  if (b && !b->impl()->active) return false;  // the other body is not simulated right now

  if (!ji.haveFrames || ji.framesFor != b) {
    const btTransform poseA = Pose(a->transform());
    const btTransform frameA(JointBasis(j), ToBt(j->anchor() * a->transform()->lossyScale()));
    const btTransform world = poseA * frameA;
    btTransform frameB;
    if (b) {
      const btTransform poseB = Pose(b->transform());
      frameB = poseB.inverse() * world;
      if (j->autoConfigureConnectedAnchor()) {
        const glm::vec3 scaleB = b->transform()->lossyScale();
        glm::vec3 anchorB = ToGlm(frameB.getOrigin());
        for (int k = 0; k < 3; ++k)
          anchorB[k] = std::abs(scaleB[k]) > 1e-6f ? anchorB[k] / scaleB[k] : 0.0f;
        JointImpl::StoreConnectedAnchor(j, anchorB);
      } else {
        frameB.setOrigin(ToBt(j->connectedAnchor() * b->transform()->lossyScale()));
      }
    } else {
      frameB = world;
      if (j->autoConfigureConnectedAnchor()) {
        JointImpl::StoreConnectedAnchor(j, ToGlm(world.getOrigin()));
      } else {
        frameB.setOrigin(ToBt(j->connectedAnchor()));
      }
    }
    ji.frameA = frameA;
    ji.frameB = frameB;
    ji.haveFrames = true;
    ji.framesFor = b;
  }

  RigidbodyImpl& ai = *a->impl();
  btRigidBody& rbA = *ai.body;
  btRigidBody& rbB = b ? *b->impl()->body : btTypedConstraint::getFixedBody();
  const btTransform inA =
      btTransform(btQuaternion::getIdentity(), ai.comLocal).inverse() * ji.frameA;
  const btTransform inB =
      b ? btTransform(btQuaternion::getIdentity(), b->impl()->comLocal).inverse() * ji.frameB
        : ji.frameB;

  if (auto* cj = dynamic_cast<CharacterJoint*>(j)) {
    auto c = std::make_unique<BallJointConstraint>(rbA, rbB, inA, inB, &stepDt_);
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    const float lo = glm::radians(std::min(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float hi = glm::radians(std::max(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float s1 = glm::radians(std::abs(cj->swing1Limit()));
    const float s2 = glm::radians(std::abs(cj->swing2Limit()));
    c->setAngularLowerLimit(btVector3(lo, -s1, -s2));
    c->setAngularUpperLimit(btVector3(hi, s1, s2));
    ji.constraint = std::move(c);
  } else if (auto* hj = dynamic_cast<HingeJoint*>(j)) {
    auto c = std::make_unique<btHingeConstraint>(rbA, rbB, inA, inB, false);
    if (hj->useLimits())
      c->setLimit(glm::radians(std::min(hj->minLimit(), hj->maxLimit())),
                  glm::radians(std::max(hj->minLimit(), hj->maxLimit())));
    ji.constraint = std::move(c);
  } else {
    ji.constraint = std::make_unique<btFixedConstraint>(rbA, rbB, inA, inB);
  }
  ji.a = a;
  ji.b = b;
  ApplySolverIterations(ji);
  dynamics_->addConstraint(ji.constraint.get(), !j->enableCollision());
  ji.excludes = b && !j->enableCollision();
  if (ji.excludes) {
    ++jointExcluded_[a][b];
    ++jointExcluded_[b][a];
    // Drop a pair Bullet may already hold between them.
    if (ai.inWorld && b->impl()->inWorld)
      dynamics_->getPairCache()->removeOverlappingPair(ai.body->getBroadphaseHandle(),
                                                       b->impl()->body->getBroadphaseHandle(),
                                                       dispatcher_.get());
  }
  rbA.activate(true);
  if (b) rbB.activate(true);
  if (b && !a->isKinematic() && !b->isKinematic() && !ji.warnedRatio) {
    const float ma = std::max(a->mass(), 1e-4f), mb = std::max(b->mass(), 1e-4f);
    const float ratio = std::max(ma, mb) / std::min(ma, mb);
    if (ratio > kMassRatioWarning) {
      Log::Warning("Joint between '" + a->gameObject()->name() + "' and '" +
                   b->gameObject()->name() + "': mass ratio " + std::to_string(ratio) +
                   " is large; the joint may stretch or shake");
      ji.warnedRatio = true;
    }
  }
  return true;
}

}  // namespace engine
