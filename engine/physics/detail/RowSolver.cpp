// One sequential-impulse row: the impulse that cancels the row's relative speed (less its
// softness and its target), clamped so that the row's total stays within its limits, then
// applied to both bodies' velocity changes. Every float operation keeps Bullet's order, so a
// fight plays bit for bit as with Bullet's own rows.

#include "engine/physics/detail/RowSolver.h"

#include <algorithm>

#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define VORN_ROWS_SSE2 1
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// What the solver sums to see whether an island has converged: the change scaled back by the
// row's effective mass, in double as Bullet does.
inline btScalar Residual(btScalar delta, double inverseJacobian) {
  return static_cast<btScalar>(static_cast<double>(delta) * inverseJacobian);
}
inline double InverseJacobian(const btSolverConstraint& row) {
  return 1.0 / static_cast<double>(row.m_jacDiagABInv);
}

// The new total impulse, clamped, and the change that was applied.
template <bool kUpperLimit>
inline btScalar Clamp(btScalar delta, const btSolverConstraint& row) {
  const btScalar old = row.m_appliedImpulse;
  const btScalar sum = old + delta;
  if (sum < row.m_lowerLimit) {
    row.m_appliedImpulse = row.m_lowerLimit;
    return row.m_lowerLimit - old;
  }
  if (kUpperLimit && sum > row.m_upperLimit) {
    row.m_appliedImpulse = row.m_upperLimit;
    return row.m_upperLimit - old;
  }
  row.m_appliedImpulse = sum;
  return delta;
}

// A body free on every axis: its factors are ones, and a product with one is exact.
inline bool FreeOnEveryAxis(const btSolverBody& s) {
  return s.m_linearFactor == btVector3(1, 1, 1) && s.m_angularFactor == btVector3(1, 1, 1);
}

#if VORN_ROWS_SSE2

// Debian builds Bullet without 16-byte alignment: the solver's bodies sit on 8 bytes.
inline __m128 Load(const btVector3& v) {
  return _mm_loadu_ps(v.m_floats);
}

// The body's velocity changes from the impulse change d along the row.
inline void Apply(btSolverBody& s, const btVector3& normal, const btVector3& angular, __m128 d,
                  bool free) {
  if (!s.m_originalBody) return;
  // Only x, y and z change: the fourth lane is not Bullet's to keep, nor ours to fill.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  __m128 lin = _mm_mul_ps(_mm_mul_ps(Load(normal), Load(s.m_invMass)), d);
  __m128 ang;
  if (free) {
    ang = _mm_mul_ps(Load(angular), d);
  } else {
    lin = _mm_mul_ps(lin, Load(s.m_linearFactor));
    ang = _mm_mul_ps(Load(angular), _mm_mul_ps(d, Load(s.m_angularFactor)));
  }
  _mm_storeu_ps(s.m_deltaLinearVelocity.m_floats,
                _mm_add_ps(Load(s.m_deltaLinearVelocity), _mm_and_ps(lin, xyz)));
  _mm_storeu_ps(s.m_deltaAngularVelocity.m_floats,
                _mm_add_ps(Load(s.m_deltaAngularVelocity), _mm_and_ps(ang, xyz)));
}

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, bool freeA,
                  bool freeB) {
  // The four dot products at once, each summed x, y, then z as the scalar code does.
  const __m128 linA =
      _mm_mul_ps(Load(row.m_contactNormal1), Load(a.internalGetDeltaLinearVelocity()));
  const __m128 angA =
      _mm_mul_ps(Load(row.m_relpos1CrossNormal), Load(a.internalGetDeltaAngularVelocity()));
  const __m128 linB =
      _mm_mul_ps(Load(row.m_contactNormal2), Load(b.internalGetDeltaLinearVelocity()));
  const __m128 angB =
      _mm_mul_ps(Load(row.m_relpos2CrossNormal), Load(b.internalGetDeltaAngularVelocity()));
  const __m128 lowA = _mm_unpacklo_ps(linA, angA);   // linA.x angA.x linA.y angA.y
  const __m128 lowB = _mm_unpacklo_ps(linB, angB);   // linB.x angB.x linB.y angB.y
  const __m128 highA = _mm_unpackhi_ps(linA, angA);  // linA.z angA.z
  const __m128 highB = _mm_unpackhi_ps(linB, angB);  // linB.z angB.z
  const __m128 xs = _mm_movelh_ps(lowA, lowB);
  const __m128 ys = _mm_movehl_ps(lowB, lowA);
  const __m128 zs = _mm_movelh_ps(highA, highB);
  const __m128 dots = _mm_add_ps(_mm_add_ps(xs, ys), zs);  // linA angA linB angB
  const __m128 speeds = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
  const btScalar speedA = _mm_cvtss_f32(speeds);
  const btScalar speedB = _mm_cvtss_f32(_mm_movehl_ps(speeds, speeds));

  btScalar delta = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
  delta -= speedA * row.m_jacDiagABInv;
  delta -= speedB * row.m_jacDiagABInv;
  delta = Clamp<kUpperLimit>(delta, row);

  const __m128 d = _mm_set1_ps(delta);
  Apply(a, row.m_contactNormal1, row.m_angularComponentA, d, freeA);
  Apply(b, row.m_contactNormal2, row.m_angularComponentB, d, freeB);
  return delta;
}

#else  // no vector unit we write for: the same arithmetic through btVector3

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, bool, bool) {
  const btScalar speedA = row.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                          row.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
  const btScalar speedB = row.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                          row.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
  btScalar delta = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
  delta -= speedA * row.m_jacDiagABInv;
  delta -= speedB * row.m_jacDiagABInv;
  delta = Clamp<kUpperLimit>(delta, row);
  a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA,
                         delta);
  b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB,
                         delta);
  return delta;
}

#endif

}  // namespace

btScalar SolveRowClamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return Residual(SolveRow<true>(a, b, row, FreeOnEveryAxis(a), FreeOnEveryAxis(b)),
                  InverseJacobian(row));
}

btScalar SolveRowPushOnly(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return Residual(SolveRow<false>(a, b, row, FreeOnEveryAxis(a), FreeOnEveryAxis(b)),
                  InverseJacobian(row));
}

RowSolver::RowSolver() {
  Install();
}

void RowSolver::Install() {
#if VORN_ROWS_SSE2
  setConstraintRowSolverGeneric(&SolveRowClamped);
  setConstraintRowSolverLowerLimit(&SolveRowPushOnly);
#endif
}

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints,
                                                 int numConstraints,
                                                 const btContactSolverInfo& info,
                                                 btIDebugDraw* debugDrawer) {
  const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  Install();
  // Bullet leaves its pools as they were for a group with nothing to solve.
  if (numConstraints + numManifolds == 0)
    schedule_.clear();
  else
    Schedule(info);
  return r;
}

void RowSolver::Schedule(const btContactSolverInfo& info) {
  schedule_.clear();
  // Shuffled or interleaved orders and rolling friction stay Bullet's.
  if (info.m_solverMode &
      (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))
    return;
  if (m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) return;

  // Bullet's order: the joints' rows, the contacts, then their friction.
  const int joints = m_tmpSolverNonContactConstraintPool.size();
  const int contacts = m_tmpSolverContactConstraintPool.size();
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  const size_t rows = static_cast<size_t>(joints + contacts + frictions);
  if (rows == 0) return;
  pool_ = &m_tmpSolverBodyPool[0];
  poolSize_ = m_tmpSolverBodyPool.size();
  const auto bodies = static_cast<size_t>(poolSize_);
  bodyDepth_.assign(bodies, 0);
  bodyFree_.resize(bodies);
  for (size_t i = 0; i < bodies; ++i) bodyFree_[i] = FreeOnEveryAxis(pool_[i]);
  rowDepth_.resize(rows);
  unsorted_.resize(rows);

  // A row's depth: one more than the deepest earlier row on either of its bodies. A body that
  // nothing moves (the world) ties no rows together: no row writes it.
  int deepest = 0;
  size_t n = 0;
  const auto add = [&](btSolverConstraint& c, RowKind kind) {
    const auto ia = static_cast<size_t>(c.m_solverBodyIdA);
    const auto ib = static_cast<size_t>(c.m_solverBodyIdB);
    const bool movesA = pool_[ia].m_originalBody != nullptr;
    const bool movesB = pool_[ib].m_originalBody != nullptr;
    const int d = 1 + std::max(movesA ? bodyDepth_[ia] : 0, movesB ? bodyDepth_[ib] : 0);
    if (movesA) bodyDepth_[ia] = d;
    if (movesB) bodyDepth_[ib] = d;
    deepest = std::max(deepest, d);
    rowDepth_[n] = d;
    unsorted_[n++] = {&c, kind};
  };
  for (int j = 0; j < joints; ++j)
    add(m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]], RowKind::Joint);
  for (int j = 0; j < contacts; ++j)
    add(m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]], RowKind::Contact);
  for (int j = 0; j < frictions; ++j)
    add(m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]],
        RowKind::Friction);

  // Stable by depth: rows of one depth share no body, and each body's rows keep their order.
  start_.assign(static_cast<size_t>(deepest) + 1, 0);
  for (size_t i = 0; i < rows; ++i) ++start_[static_cast<size_t>(rowDepth_[i])];
  int at = 0;
  for (int& first : start_) {
    const int count = first;
    first = at;
    at += count;
  }
  schedule_.resize(rows);
  for (size_t i = 0; i < rows; ++i) {
    btSolverConstraint& c = *unsorted_[i].row;
    const auto ia = static_cast<size_t>(c.m_solverBodyIdA);
    const auto ib = static_cast<size_t>(c.m_solverBodyIdB);
    schedule_[static_cast<size_t>(start_[static_cast<size_t>(rowDepth_[i])]++)] = {
        &c,
        &pool_[ia],
        &pool_[ib],
        InverseJacobian(c),
        unsorted_[i].kind,
        static_cast<bool>(bodyFree_[ia]),
        static_cast<bool>(bodyFree_[ib])};
  }
}

btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info,
                                         btIDebugDraw* debugDrawer) {
  if (schedule_.empty())
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
  const bool contactsToo = iteration < info.m_numIterations;
  if (contactsToo) {
    // Bullet's hook for constraints that solve themselves; none of ours does, but keep it.
    for (int j = 0; j < numConstraints; ++j) {
      btTypedConstraint* c = constraints[j];
      if (!c->isEnabled()) continue;
      const int a = getOrInitSolverBody(c->getRigidBodyA(), info.m_timeStep);
      const int b = getOrInitSolverBody(c->getRigidBodyB(), info.m_timeStep);
      c->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
  }
  // The schedule points into the body pool; a pool that grew since is Bullet's to solve.
  if (m_tmpSolverBodyPool.size() != poolSize_ || &m_tmpSolverBodyPool[0] != pool_)
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
  btScalar residual = 0;
  for (const Scheduled& s : schedule_) {
    btSolverConstraint& c = *s.row;
    btScalar delta;
    if (s.kind == RowKind::Joint) {
      if (iteration >= c.m_overrideNumSolverIterations) continue;
      delta = SolveRow<true>(*s.a, *s.b, c, s.freeA, s.freeB);
    } else if (!contactsToo) {
      continue;
    } else if (s.kind == RowKind::Contact) {
      delta = SolveRow<false>(*s.a, *s.b, c, s.freeA, s.freeB);
    } else {
      // Friction holds up to its share of the contact's push of this iteration.
      const btScalar push = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
      if (!(push > btScalar(0))) continue;
      c.m_lowerLimit = -(c.m_friction * push);
      c.m_upperLimit = c.m_friction * push;
      delta = SolveRow<true>(*s.a, *s.b, c, s.freeA, s.freeB);
    }
    const btScalar r = Residual(delta, s.inverseJacobian);
    residual = btMax(residual, r * r);
  }
  return residual;
}

}  // namespace engine
