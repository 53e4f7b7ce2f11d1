#pragma once

// The solver's inner step: one sequential-impulse row update. Bullet as Debian builds it runs
// its plain scalar version, a third of a fight's step; these do the same arithmetic in the same
// order (the same bits) with vector loads and stores where the target has them.

#include <vector>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

// A row held between its lower and upper limit (joints, friction).
btScalar SolveRowClamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);
// A row that only pushes (contacts): held above its lower limit.
btScalar SolveRowPushOnly(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

// Bullet's sequential-impulse solver with the rows above, run in an order that lets the
// processor overlap rows. A row reads and writes only its two bodies, so rows on different
// bodies can be taken in any order; each body's rows keep Bullet's order, so every impulse comes
// out the same. Bullet's order puts each row right after one on the same bodies (a joint's rows
// come together, the joints of a limb one after another), and each must wait for the last.
class RowSolver final : public btSequentialImpulseConstraintSolver {
 public:
  RowSolver();

 protected:
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds,
                                btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;
  // Bullet puts its own row functions back when the solver mode's vector flag changes.
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                        btPersistentManifold** manifolds, int numManifolds,
                                        btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info,
                                        btIDebugDraw* debugDrawer) override;

 private:
  enum class RowKind : unsigned char { Joint, Contact, Friction };
  struct Scheduled {
    btSolverConstraint* row;
    btSolverBody* a;
    btSolverBody* b;
    double inverseJacobian;
    RowKind kind;
    bool freeA, freeB;  // bodies free on every axis
  };
  void Install();
  // Sorts the step's rows by how many rows on their bodies come before them.
  void Schedule(const btContactSolverInfo& info);

  // Empty when Bullet's own iteration runs (modes and rows this order does not cover).
  std::vector<Scheduled> schedule_;
  btSolverBody* pool_ = nullptr;
  int poolSize_ = 0;
  // Scratch, kept between steps.
  struct Row {
    btSolverConstraint* row;
    RowKind kind;
  };
  std::vector<Row> unsorted_;
  std::vector<int> bodyDepth_;
  std::vector<unsigned char> bodyFree_;
  std::vector<int> rowDepth_;
  std::vector<int> start_;
};

}  // namespace engine
