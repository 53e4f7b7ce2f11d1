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
inline btScalar Residual(btScalar delta, const btSolverConstraint& row) {
  return static_cast<btScalar>(static_cast<double>(delta) *
                               (1.0 / static_cast<double>(row.m_jacDiagABInv)));
}

#if VORN_ROWS_SSE2

// Debian builds Bullet without 16-byte alignment: the solver's bodies sit on 8 bytes.
inline __m128 Load(const btVector3& v) {
  return _mm_loadu_ps(v.m_floats);
}

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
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

  const btScalar old = row.m_appliedImpulse;
  btScalar delta = row.m_rhs - old * row.m_cfm;
  delta -= speedA * row.m_jacDiagABInv;
  delta -= speedB * row.m_jacDiagABInv;
  const btScalar sum = old + delta;
  if (sum < row.m_lowerLimit) {
    delta = row.m_lowerLimit - old;
    row.m_appliedImpulse = row.m_lowerLimit;
  } else if (kUpperLimit && sum > row.m_upperLimit) {
    delta = row.m_upperLimit - old;
    row.m_appliedImpulse = row.m_upperLimit;
  } else {
    row.m_appliedImpulse = sum;
  }

  // Only x, y and z change: the fourth lane is not Bullet's to keep, nor ours to fill.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 d = _mm_set1_ps(delta);
  if (a.m_originalBody) {
    const __m128 lin =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(row.m_contactNormal1), Load(a.m_invMass)), d),
                   Load(a.m_linearFactor));
    const __m128 ang =
        _mm_mul_ps(Load(row.m_angularComponentA), _mm_mul_ps(d, Load(a.m_angularFactor)));
    _mm_storeu_ps(a.m_deltaLinearVelocity.m_floats,
                  _mm_add_ps(Load(a.m_deltaLinearVelocity), _mm_and_ps(lin, xyz)));
    _mm_storeu_ps(a.m_deltaAngularVelocity.m_floats,
                  _mm_add_ps(Load(a.m_deltaAngularVelocity), _mm_and_ps(ang, xyz)));
  }
  if (b.m_originalBody) {
    const __m128 lin =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(row.m_contactNormal2), Load(b.m_invMass)), d),
                   Load(b.m_linearFactor));
    const __m128 ang =
        _mm_mul_ps(Load(row.m_angularComponentB), _mm_mul_ps(d, Load(b.m_angularFactor)));
    _mm_storeu_ps(b.m_deltaLinearVelocity.m_floats,
                  _mm_add_ps(Load(b.m_deltaLinearVelocity), _mm_and_ps(lin, xyz)));
    _mm_storeu_ps(b.m_deltaAngularVelocity.m_floats,
                  _mm_add_ps(Load(b.m_deltaAngularVelocity), _mm_and_ps(ang, xyz)));
  }
  return Residual(delta, row);
}

#else  // no vector unit we write for: the same arithmetic through btVector3

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  const btScalar speedA = row.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                          row.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
  const btScalar speedB = row.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                          row.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
  const btScalar old = row.m_appliedImpulse;
  btScalar delta = row.m_rhs - old * row.m_cfm;
  delta -= speedA * row.m_jacDiagABInv;
  delta -= speedB * row.m_jacDiagABInv;
  const btScalar sum = old + delta;
  if (sum < row.m_lowerLimit) {
    delta = row.m_lowerLimit - old;
    row.m_appliedImpulse = row.m_lowerLimit;
  } else if (kUpperLimit && sum > row.m_upperLimit) {
    delta = row.m_upperLimit - old;
    row.m_appliedImpulse = row.m_upperLimit;
  } else {
    row.m_appliedImpulse = sum;
  }
  a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA,
                         delta);
  b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB,
                         delta);
  return Residual(delta, row);
}

#endif

}  // namespace

btScalar SolveRowClamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return SolveRow<true>(a, b, row);
}

btScalar SolveRowPushOnly(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return SolveRow<false>(a, b, row);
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
  const int rows = joints + contacts + frictions;
  if (rows == 0) return;
  std::vector<Scheduled>& order = schedule_;
  order.reserve(static_cast<size_t>(rows));
  for (int j = 0; j < joints; ++j)
    order.push_back(
        {&m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]], RowKind::Joint});
  for (int j = 0; j < contacts; ++j)
    order.push_back(
        {&m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]], RowKind::Contact});
  for (int j = 0; j < frictions; ++j)
    order.push_back({&m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]],
                     RowKind::Friction});

  // A row's depth: one more than the deepest earlier row on either of its bodies. A body that
  // nothing moves (the world) ties no rows together: no row writes it.
  depth_.assign(static_cast<size_t>(m_tmpSolverBodyPool.size()), 0);
  rowDepth_.resize(static_cast<size_t>(rows));
  int deepest = 0;
  for (int i = 0; i < rows; ++i) {
    const btSolverConstraint& c = *order[static_cast<size_t>(i)].row;
    const bool movesA = m_tmpSolverBodyPool[c.m_solverBodyIdA].m_originalBody != nullptr;
    const bool movesB = m_tmpSolverBodyPool[c.m_solverBodyIdB].m_originalBody != nullptr;
    int d = 0;
    if (movesA) d = depth_[static_cast<size_t>(c.m_solverBodyIdA)];
    if (movesB) d = std::max(d, depth_[static_cast<size_t>(c.m_solverBodyIdB)]);
    ++d;
    if (movesA) depth_[static_cast<size_t>(c.m_solverBodyIdA)] = d;
    if (movesB) depth_[static_cast<size_t>(c.m_solverBodyIdB)] = d;
    rowDepth_[static_cast<size_t>(i)] = d;
    deepest = std::max(deepest, d);
  }
  // Stable by depth: rows of one depth share no body, and each body's rows keep their order.
  start_.assign(static_cast<size_t>(deepest) + 2, 0);
  for (int i = 0; i < rows; ++i)
    ++start_[static_cast<size_t>(rowDepth_[static_cast<size_t>(i)]) + 1];
  for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  std::vector<Scheduled> sorted(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i)
    sorted[static_cast<size_t>(start_[static_cast<size_t>(rowDepth_[static_cast<size_t>(i)])]++)] =
        order[static_cast<size_t>(i)];
  schedule_.swap(sorted);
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
  btScalar residual = 0;
  btSolverBody* pool = &m_tmpSolverBodyPool[0];
  for (const Scheduled& s : schedule_) {
    btSolverConstraint& c = *s.row;
    btScalar r;
    if (s.kind == RowKind::Joint) {
      if (iteration >= c.m_overrideNumSolverIterations) continue;
      r = SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    } else if (!contactsToo) {
      continue;
    } else if (s.kind == RowKind::Contact) {
      r = SolveRow<false>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    } else {
      // Friction holds up to its share of the contact's push of this iteration.
      const btScalar push = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
      if (!(push > btScalar(0))) continue;
      c.m_lowerLimit = -(c.m_friction * push);
      c.m_upperLimit = c.m_friction * push;
      r = SolveRow<true>(pool[c.m_solverBodyIdA], pool[c.m_solverBodyIdB], c);
    }
    residual = btMax(residual, r * r);
  }
  return residual;
}

}  // namespace engine
