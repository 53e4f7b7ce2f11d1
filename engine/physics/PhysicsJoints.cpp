// Joints as Bullet constraints, built from the placement when they start.

#include "engine/physics/detail/BallJoint.h"
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Turns joints into Bullet constraints and keeps them in step with the bodies they link. AddJoint
// lists a joint and tries to build it; one that cannot be built yet stays listed without a
// constraint, and BuildJoints tries it again. When a body changes, InvalidateJointsOf drops the
// constraints but keeps the stored frames, so the rebuilt joint holds the original placement and
// not the current one. RemoveJoint and JointChanged clear the frames, so the next build measures
// anew. Linked bodies that must not collide carry counted exclusions, which building adds and
// DestroyConstraint takes back.
constexpr float kMassRatioWarning = 10.0f;

// Basis whose columns are the joint's axes in the body's space.
btMatrix3x3 JointBasis(const Joint* j) {
  // A joint that is neither hinge nor character keeps the identity, which means the body's own
  // axes.
  glm::mat3 m(1.0f);
  if (dynamic_cast<const HingeJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Hinge, j->axis(), glm::vec3(0.0f));
  else if (auto* cj = dynamic_cast<const CharacterJoint*>(j))
    m = JointFrameBasis(JointFrameKind::Character, cj->axis(), cj->swingAxis());
  // glm is column-major, btMatrix3x3 takes rows.
  return btMatrix3x3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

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
  // BuildJoint returns at once while a constraint exists, so the old one has to go first.
  DestroyConstraint(j);
  ji.haveFrames = false;
  BuildJoint(j);
}

void PhysicsWorld::InvalidateJointsOf(Rigidbody* rb) {
  for (Joint* j : joints_) {
    JointImpl& ji = *j->impl();
    // Without a constraint ji.a and ji.b are null, so a joint still waiting to be built is passed
    // over.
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
  // The larger count of the two bodies wins, and a missing body counts as 0: 12 and 6 give 12,
  // while 0 and 0 fall back to the world's count.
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
  // Goes by what BuildJoint did, not by enableCollision(), which may have changed since. Two
  // joints between the same bodies count 2, so removing one leaves the bodies excluded.
  if (ji.excludes && ji.a && ji.b) {
    auto drop = [](const Rigidbody* x, const Rigidbody* y) {
      RigidbodyImpl& xi = *x->impl();
      auto it = xi.ExclusionWith(y);
      if (it != xi.excludedWith.end() && --it->second <= 0) xi.excludedWith.erase(it);
    };
    drop(ji.a, ji.b);
    drop(ji.b, ji.a);
  }
  ji.excludes = false;
  ji.a = ji.b = nullptr;
  if (ji.active) jointsDirty_ = true;
}

void PhysicsWorld::BuildJoints() {
  // A joint that fails to build does not set the flag again; it waits until something else does.
  jointsDirty_ = false;
  for (size_t i = 0; i < joints_.size(); ++i) {
    Joint* j = joints_[i];
    if (j->impl()->active && !j->impl()->constraint) BuildJoint(j);
  }
}

// Returns true when the joint has a constraint at the end. A false result leaves the joint listed,
// and the warnings about a missing or identical body come once per joint.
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

  // Frames are measured once and then kept, unless the connected body is a different one.
  if (!ji.haveFrames || ji.framesFor != b) {
    const btTransform poseA = Pose(a->transform());
    const btTransform frameA(JointBasis(j), ToBt(j->anchor() * a->transform()->lossyScale()));
    const btTransform world = poseA * frameA;
    btTransform frameB;
    if (b) {
      const btTransform poseB = Pose(b->transform());
      // The same world frame seen from b, so the joint starts without any error to correct.
      frameB = poseB.inverse() * world;
      if (j->autoConfigureConnectedAnchor()) {
        const glm::vec3 scaleB = b->transform()->lossyScale();
        glm::vec3 anchorB = ToGlm(frameB.getOrigin());
        // The stored anchor is unscaled: an offset of 1 at scale 2 is kept as 0.5. An axis with
        // almost no scale gets 0 instead of a division by zero.
        for (int k = 0; k < 3; ++k)
          anchorB[k] = std::abs(scaleB[k]) > 1e-6f ? anchorB[k] / scaleB[k] : 0.0f;
        JointImpl::StoreConnectedAnchor(j, anchorB);
      } else {
        // Only the origin is replaced; if the given anchor lies elsewhere, the solver pulls the
        // two anchors together.
        frameB.setOrigin(ToBt(j->connectedAnchor() * b->transform()->lossyScale()));
      }
    } else {
      frameB = world;
      if (j->autoConfigureConnectedAnchor()) {
        JointImpl::StoreConnectedAnchor(j, ToGlm(world.getOrigin()));
      } else {
        // With no second body the anchor is a point in world space, so no scale applies.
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
  // Bullet measures constraint frames from the centre of mass, the stored ones from the
  // transform's origin. An anchor at y 1 with comLocal at y 0.25 becomes y 0.75; the axes stay as
  // they are.
  const btTransform inA =
      btTransform(btQuaternion::getIdentity(), ai.comLocal).inverse() * ji.frameA;
  const btTransform inB =
      b ? btTransform(btQuaternion::getIdentity(), b->impl()->comLocal).inverse() * ji.frameB
        : ji.frameB;

  if (auto* cj = dynamic_cast<CharacterJoint*>(j)) {
    // Limits may be given in either order: 30 and -20 become -20 to 30. Each swing limit is one
    // angle, used to both sides.
    const float lo = glm::radians(std::min(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float hi = glm::radians(std::max(cj->lowTwistLimit(), cj->highTwistLimit()));
    const float s1 = glm::radians(std::abs(cj->swing1Limit()));
    const float s2 = glm::radians(std::abs(cj->swing2Limit()));
    auto c = std::make_unique<BallJoint>(rbA, rbB, inA, inB, btVector3(lo, -s1, -s2),
                                         btVector3(hi, s1, s2), &stepDt_);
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
  // Set before ApplySolverIterations, which reads the counts from these two.
  ji.a = a;
  ji.b = b;
  ApplySolverIterations(ji);
  dynamics_->addConstraint(ji.constraint.get(), !j->enableCollision());
  ji.excludes = b && !j->enableCollision();
  if (ji.excludes) {
    auto add = [](const Rigidbody* x, const Rigidbody* y) {
      RigidbodyImpl& xi = *x->impl();
      auto it = xi.ExclusionWith(y);
      if (it != xi.excludedWith.end()) {
        ++it->second;
      } else {
        xi.excludedWith.emplace_back(y, 1);
      }
    };
    add(a, b);
    add(b, a);
    // Drop a pair Bullet may already hold between them.
    if (ai.inWorld && b->impl()->inWorld)
      dynamics_->getPairCache()->removeOverlappingPair(ai.body->getBroadphaseHandle(),
                                                       b->impl()->body->getBroadphaseHandle(),
                                                       dispatcher_.get());
  }
  // A sleeping body would not react to the new joint. The guard on b leaves Bullet's shared fixed
  // body alone.
  rbA.activate(true);
  if (b) rbB.activate(true);
  if (b && !a->isKinematic() && !b->isKinematic() && !ji.warnedRatio) {
    // The floor keeps the divisor above zero. Masses 30 and 2 give a ratio of 15 and a warning,
    // once per joint.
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
