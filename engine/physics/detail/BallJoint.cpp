// The ball joint's rows: the same rows as Bullet's six-degree spring joint, a third of the work.

#include "engine/physics/detail/BallJoint.h"

#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {
namespace {

// A limit row closes at most this share of the gap in one step (Bullet's stop value).
constexpr btScalar kStopErp = 0.2f;
// A limit gets its row once the joint could close the gap this step at twice the rate the row
// lets it close, with room besides: the speed counts the last step's change on top of the
// present one (a driven limb gains much of its top speed in one step, through the joints).
constexpr btScalar kSpeedFactor = 10.0f;
constexpr btScalar kMargin = 0.15f;

void Put(btScalar* row, const btVector3& v) {
  row[0] = v.x();
  row[1] = v.y();
  row[2] = v.z();
}

}  // namespace

BallJoint::BallJoint(btRigidBody& a, btRigidBody& b, const btTransform& inA, const btTransform& inB,
                     const btVector3& lower, const btVector3& upper, const float* stepDt)
    // A type Bullet's debug drawing passes over (it would read a six-degree joint's fields).
    : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b),
      inA_(inA),
      inB_(inB),
      lower_(lower),
      upper_(upper),
      stepDt_(stepDt) {}

void BallJoint::getInfo1(btConstraintInfo1* info) {
  const btTransform ta = m_rbA.getCenterOfMassTransform() * inA_;
  const btTransform tb = m_rbB.getCenterOfMassTransform() * inB_;
  pivotA_ = ta.getOrigin();
  for (int i = 0; i < 3; ++i) frameA_[i] = ta.getBasis().getColumn(i);
  pivotB_ = tb.getOrigin();
  armA_ = pivotA_ - m_rbA.getCenterOfMassPosition();
  armB_ = pivotB_ - m_rbB.getCenterOfMassPosition();

  // A's frame in B's as turns about B's x, then the turned y, then A's own z:
  // m = Rx(a) Ry(b) Rz(c), whose first row is (cos b cos c, -cos b sin c, sin b). The twist is
  // about B's x axis.
  const btMatrix3x3 m = tb.getBasis().transposeTimes(ta.getBasis());
  const btScalar sinB = btMax(btScalar(-1), btMin(btScalar(1), m[0][2]));
  const btScalar b = std::asin(sinB);
  btScalar a, c;
  if (std::abs(sinB) < btScalar(1) - btScalar(1e-6)) {
    a = std::atan2(-m[1][2], m[2][2]);
    c = std::atan2(-m[0][1], m[0][0]);
  } else {  // straight up or down the y turn: x and z turn about one line; give it all to x
    a = std::atan2(m[2][1], m[1][1]);
    c = 0;
  }
  angle_.setValue(a, b, c);

  // A's spin less B's is a' ux + b' uy + c' uz with ux B's x axis, uz A's z axis and uy across
  // both; each row's direction is square to the other two, so that it moves one angle only.
  const btVector3 ux = tb.getBasis().getColumn(0);
  const btVector3 uz = ta.getBasis().getColumn(2);
  btVector3 uy = uz.cross(ux);
  const btScalar lengthY = uy.length();
  uy = lengthY > btScalar(1e-6) ? uy / lengthY : tb.getBasis().getColumn(1);
  axis_[0] = uy.cross(uz).normalized();
  axis_[1] = uy;
  axis_[2] = ux.cross(uy).normalized();

  const btVector3 w = m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity();
  const btVector3 change = w - lastW_;
  lastW_ = w;
  angularRows_ = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar lo = lower_[i], hi = upper_[i];
    if (lo > hi) continue;  // free
    if (lo == hi) {
      rows_[angularRows_++] = {i, Limit::Locked};
      continue;
    }
    // Both limits' rows, past a limit too, unless both are out of reach.
    const btScalar speed = btFabs(axis_[i].dot(w)) + btFabs(axis_[i].dot(change));
    const btScalar reach = kMargin + kSpeedFactor * speed * *stepDt_;
    if (btMin(angle_[i] - lo, hi - angle_[i]) > reach) continue;
    rows_[angularRows_++] = {i, Limit::Lower};
    rows_[angularRows_++] = {i, Limit::Upper};
  }
  info->m_numConstraintRows = 3 + angularRows_;
  info->nub = 0;
}

void BallJoint::getInfo2(btConstraintInfo2* info) {
  const int skip = info->rowskip;
  const btScalar k = info->fps * kStopErp;
  // The limits come first, the anchors last: the solver meets the last rows of a joint best,
  // and a stretched joint shows more than a limit passed by a little.
  // The anchors together: along each of A's joint axes A's anchor moves toward B's.
  for (int i = 0; i < 3; ++i) {
    const btVector3 e = frameA_[i];
    const int at = (angularRows_ + i) * skip;
    Put(info->m_J1linearAxis + at, e);
    Put(info->m_J1angularAxis + at, armA_.cross(e));
    if (info->m_J2linearAxis) Put(info->m_J2linearAxis + at, -e);
    if (info->m_J2angularAxis) Put(info->m_J2angularAxis + at, -armB_.cross(e));
    info->m_constraintError[at] = k * e.dot(pivotB_ - pivotA_);
    info->cfm[at] = 0;
    info->m_lowerLimit[at] = -SIMD_INFINITY;
    info->m_upperLimit[at] = SIMD_INFINITY;
  }
  // A limit row pushes only, and lets the angle close on its limit by a share of the gap a
  // step; past the limit the same share of the overshoot pushes back.
  for (int j = 0; j < angularRows_; ++j) {
    const AngularRow& row = rows_[j];
    const int at = j * skip;
    const btScalar angle = angle_[row.axis];
    // The row's speed is A's spin less B's along the axis: the angle's rate. A lower limit
    // holds it from below (a push of one sign), an upper one from above.
    Put(info->m_J1angularAxis + at, axis_[row.axis]);
    if (info->m_J2angularAxis) Put(info->m_J2angularAxis + at, -axis_[row.axis]);
    info->cfm[at] = 0;
    if (row.limit == Limit::Locked) {
      info->m_constraintError[at] = k * (lower_[row.axis] - angle);
      info->m_lowerLimit[at] = -SIMD_INFINITY;
      info->m_upperLimit[at] = SIMD_INFINITY;
    } else if (row.limit == Limit::Lower) {
      info->m_constraintError[at] = k * (lower_[row.axis] - angle);
      info->m_lowerLimit[at] = 0;
      info->m_upperLimit[at] = SIMD_INFINITY;
    } else {
      info->m_constraintError[at] = k * (upper_[row.axis] - angle);
      info->m_lowerLimit[at] = -SIMD_INFINITY;
      info->m_upperLimit[at] = 0;
    }
  }
}

}  // namespace engine
