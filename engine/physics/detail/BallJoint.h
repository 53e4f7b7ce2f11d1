#pragma once

// A ball joint with limits on three angles, written for the solver directly: the rows Bullet's
// six-degree spring joint gives a ball joint (the three anchor rows, and an angle's two limit
// rows), without its general path for six axes of limits, motors and springs. An angle's limit
// rows are left out while neither limit is in reach this step. The angles are A's turn in B's
// frame taken as turns about x, then y, then z (twist about x, the swings about y and z).

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine {

class BallJoint final : public btTypedConstraint {
 public:
  // inA, inB: the joint's frame in each body's centre-of-mass space. Limits in radians; a
  // lower limit equal to the upper locks the angle. stepDt points at the world's step length.
  BallJoint(btRigidBody& a, btRigidBody& b, const btTransform& inA, const btTransform& inB,
            const btVector3& lower, const btVector3& upper, const float* stepDt);

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  // This step's angles, as getInfo1 measured them.
  const btVector3& angles() const { return angle_; }

 private:
  enum class Limit : unsigned char { Lower, Upper, Locked };
  struct AngularRow {
    int axis;
    Limit limit;
  };

  btTransform inA_, inB_;
  btVector3 lower_, upper_;
  const float* stepDt_;
  btVector3 lastW_{0, 0, 0};

  // Measured in getInfo1, used by getInfo2 of the same step.
  btVector3 pivotA_, pivotB_;  // world anchor points
  btVector3 armA_, armB_;      // from each centre of mass to its anchor
  btVector3 frameA_[3];
  btVector3 axis_[3];  // the direction that moves only one angle
  btVector3 angle_;
  AngularRow rows_[6];
  int angularRows_ = 0;
};

}  // namespace engine
