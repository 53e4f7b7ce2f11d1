/*
 * Replaces five passes of Bullet's step: saving kinematic speeds, predicting motion, making
 * predictive contacts, solving islands and integrating poses. Both continuous collision passes go
 * through Sweep, which tries SweepFixedOnly first and falls back to Bullet's tree walk, with
 * SweepCallback filtering candidates either way. They share the list of static objects, so each
 * pass clears fixedGathered_ before its first sweep and the list is gathered when first needed.
 * For solving, the joints must be sorted before IslandSolver::Setup indexes them, and SolveBatch
 * must run once more after the last island.
 */
#include "engine/physics/detail/DynamicsWorld.h"

#include <cmath>
#include <cstring>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/detail/KeySort.h"
#include "engine/physics/detail/SweepReach.h"

namespace engine {
namespace {

// Bullet's closest-hit callback of its continuous collision (not itself, only objects with a
// contact response, its filters and the overlap filter, only when moving into the hit), with
// the objects out of reach left out before their time of impact.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(btCollisionObject* me, const btVector3& from, const btVector3& to,
                btOverlappingPairCache* pairCache, btDispatcher* dispatcher, btScalar reach)
      : ClosestConvexResultCallback(from, to),
        me_(me),
        pairCache_(pairCache),
        dispatcher_(dispatcher),
        reach_(reach) {}

  // Set by Sweep after construction; it is a length along the hit normal, compared with the whole
  // motion of the sweep.
  btScalar allowedPenetration = 0;

  // A refused hit returns 1 and touches neither the closest fraction nor the hit object, so an
  // earlier accepted hit stands and later objects are still tested against it.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    if (result.m_hitCollisionObject == me_) return 1;
    if (!result.m_hitCollisionObject->hasContactResponse()) return 1;
    // Bullet's own arithmetic: the sweep's motion less the hit object's, which it takes as none.
    const btVector3 relativeVelocity = (m_convexToWorld - m_convexFromWorld) - btVector3(0, 0, 0);
    // The normal points out of the hit object, so moving into it gives a negative product. With
    // 0.04 allowed, a motion of 0.5 straight into a surface gives -0.5 and counts; one of 0.03
    // gives -0.03 and is ignored, as is sliding along it or leaving.
    if (result.m_hitNormalLocal.dot(relativeVelocity) >= -allowedPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == me_) return false;
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    // The pair cache is asked only when a custom overlap filter is set; the groups and masks were
    // already compared by the base class just above.
    if (pairCache_->getOverlapFilterCallback() &&
        !pairCache_->needsBroadphaseCollision(proxy, me_->getBroadphaseHandle()))
      return false;
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!dispatcher_->needsCollision(me_, other)) return false;
    if (!dispatcher_->needsResponse(me_, other)) return false;
    // Last, so the reach is worked out only for objects that every filter lets through.
    return SweepMayReach(m_convexFromWorld, m_convexToWorld, reach_, *other);
  }

 private:
  btCollisionObject* me_;
  btOverlappingPairCache* pairCache_;
  btDispatcher* dispatcher_;
  btScalar reach_;
};

// The same bits in the basis and the origin (the padding words aside).
bool SamePose(const btTransform& a, const btTransform& b) {
  // Row by row, because each btVector3 carries a fourth word that may differ between equal poses.
  // Comparing bits means 0 and -0 count as different, which costs no more than a missed reuse.
  for (int r = 0; r < 3; ++r)
    if (std::memcmp(&a.getBasis()[r][0], &b.getBasis()[r][0], 3 * sizeof(btScalar)) != 0)
      return false;
  return std::memcmp(&a.getOrigin()[0], &b.getOrigin()[0], 3 * sizeof(btScalar)) == 0;
}

// Bullet's island of a joint: its first body's, or the second's when the first has none.
int IslandOf(const btTypedConstraint* joint) {
  // A negative tag means no island, as for a static body. A joint from a static body (-1) to a
  // body in island 5 belongs to 5; if both tags are negative the result is negative and Setup
  // leaves the joint out of its table.
  const btCollisionObject& a = joint->getRigidBodyA();
  const btCollisionObject& b = joint->getRigidBodyB();
  return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

// Both sides are squared lengths. A threshold of zero turns sweeping off for the body; with a
// squared threshold of 0.04, a move of 0.3 (0.09) is swept and one of 0.1 (0.01) is not.
bool Sweeps(const btRigidBody* body, btScalar squareMotion, const btDispatcherInfo& info) {
  return info.m_useContinuous && body->getCcdSquareMotionThreshold() &&
         body->getCcdSquareMotionThreshold() < squareMotion &&
         body->getCollisionShape()->isConvex();
}

}  // namespace

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // Bullet's loop: every object, as a body may have turned kinematic after it was added.
  if (still_.size() < static_cast<size_t>(m_collisionObjects.size()))
    still_.resize(static_cast<size_t>(m_collisionObjects.size()));
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
      continue;
    StillKinematic& still = still_[static_cast<size_t>(i)];
    const btTransform& now = body->getWorldTransform();
    // A motion state rules out reuse because Bullet reads a fresh pose from it while saving. The
    // interpolation pose is where the last save left the body, so it must equal the present pose
    // for the move to be none.
    const bool standing = timeStep != btScalar(0) && !body->getMotionState() &&
                          SamePose(body->getInterpolationWorldTransform(), now);
    // The speeds depend on the two poses and the time step, so all of them must match the
    // remembered step. An entry left by another object at this index fails here unless its inputs
    // were the same, and then so are its speeds.
    if (standing && still.known && still.timeStep == timeStep && SamePose(still.pose, now)) {
      body->setLinearVelocity(still.linear);
      body->setAngularVelocity(still.angular);
      // Bullet's save writes the interpolation speeds too, so they are restored as well. The
      // interpolation pose needs no write, as it already equals the present one.
      body->setInterpolationLinearVelocity(still.linear);
      body->setInterpolationAngularVelocity(still.angular);
      continue;
    }
    body->saveKinematicState(timeStep);
    // A body that moved drops its entry. Its first still step therefore goes through Bullet in
    // full and is remembered, and reuse starts with the next.
    still.known = standing;
    if (!standing) continue;
    still.pose = now;
    still.timeStep = timeStep;
    still.linear = body->getLinearVelocity();
    still.angular = body->getAngularVelocity();
  }
}

void DynamicsWorld::IslandSolver::Setup(btConstraintSolver* solver, btDispatcher* dispatcher,
                                        btContactSolverInfo* info, btIDebugDraw* debugDrawer,
                                        btTypedConstraint** sorted, const int* islands, int count) {
  // Keeps raw pointers to the solver info and the sorted joints, so both must outlive the island
  // walk and the final SolveBatch.
  solver_ = solver;
  dispatcher_ = dispatcher;
  info_ = info;
  debugDrawer_ = debugDrawer;
  sorted_ = sorted;
  count_ = count;
  bodies_.resize(0);
  manifolds_.resize(0);
  constraints_.resize(0);
  // Sorted by island, so each island's joints lie together.
  joints_.clear();
  // Sorted islands -1, 2, 2, 5 give entry 2 = {1, 2} and entry 5 = {3, 1}; the entries between
  // stay {-1, 0}, meaning no joints.
  for (int i = 0; i < count; ++i) {
    const int island = islands[i];
    if (island < 0) continue;
    if (static_cast<size_t>(island) >= joints_.size())
      joints_.resize(static_cast<size_t>(island) + 1, {-1, 0});
    std::pair<int, int>& range = joints_[static_cast<size_t>(island)];
    if (range.first < 0) range.first = i;
    ++range.second;
  }
}

void DynamicsWorld::IslandSolver::processIsland(btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                int islandId) {
  if (islandId < 0) {
    // Islands not split: everything goes to the solver at once.
    solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, sorted_, count_, *info_,
                        debugDrawer_, dispatcher_);
    return;
  }
  // An island without joints, or with an id past the end of the table, goes on with a null list
  // and a count of zero.
  btTypedConstraint** first = nullptr;
  int joints = 0;
  if (static_cast<size_t>(islandId) < joints_.size() &&
      joints_[static_cast<size_t>(islandId)].first >= 0) {
    first = sorted_ + joints_[static_cast<size_t>(islandId)].first;
    joints = joints_[static_cast<size_t>(islandId)].second;
  }
  if (info_->m_minimumSolverBatchSize <= 1) {
    solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, first, joints, *info_,
                        debugDrawer_, dispatcher_);
    return;
  }
  for (int i = 0; i < numBodies; ++i) bodies_.push_back(bodies[i]);
  for (int i = 0; i < numManifolds; ++i) manifolds_.push_back(manifolds[i]);
  for (int i = 0; i < joints; ++i) constraints_.push_back(first[i]);
  // Only joints and contacts count towards the batch, not bodies. With a minimum of 128 the batch
  // is solved once it holds 129 or more, and an island is never divided between batches.
  if (constraints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) SolveBatch();
}

// Empty lists are passed as null, since taking the address of element 0 needs an element. Sizes
// drop to zero afterwards so the next island starts a new batch.
void DynamicsWorld::IslandSolver::SolveBatch() {
  btCollisionObject** bodies = bodies_.size() ? &bodies_[0] : nullptr;
  btPersistentManifold** manifolds = manifolds_.size() ? &manifolds_[0] : nullptr;
  btTypedConstraint** constraints = constraints_.size() ? &constraints_[0] : nullptr;
  solver_->solveGroup(bodies, bodies_.size(), manifolds, manifolds_.size(), constraints,
                      constraints_.size(), *info_, debugDrawer_, dispatcher_);
  bodies_.resize(0);
  manifolds_.resize(0);
  constraints_.resize(0);
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  // Bullet's sort of the joints by island, on the islands read once.
  const int count = getNumConstraints();
  jointIslands_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    jointIslands_[static_cast<size_t>(i)] = IslandOf(m_constraints[i]);
  jointOrder_.Sort(count ? &m_constraints[0] : nullptr, jointIslands_.data(), count);
  islands_.Setup(m_constraintSolver, getDispatcher(), &solverInfo, getDebugDrawer(),
                 jointOrder_.sorted(), jointOrder_.sortedKeys(), count);
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
  // Solves the islands still waiting below the batch size; without it their contacts and joints
  // would go unsolved this step.
  islands_.SolveBatch();
  m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    if (body->getLinearDamping() != btScalar(0) || body->getAngularDamping() != btScalar(0))
      body->applyDamping(timeStep);
    // The prediction goes into the interpolation pose; the world pose stays put until
    // integrateTransforms.
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

// The body must be in the broadphase, since its filters are read from its proxy. `hit` is written
// only when the result is true.
bool DynamicsWorld::Sweep(btRigidBody* body, const btVector3& to, SweepHit& hit) {
  const btTransform& from = body->getWorldTransform();
  const btScalar radius = body->getCcdSweptSphereRadius();
  const btScalar allowed = getDispatchInfo().m_allowedCcdPenetration;
  SweepCallback results(body, from.getOrigin(), to, getBroadphase()->getOverlappingPairCache(),
                        getDispatcher(), SweepReachFor(radius));
  btSphereShape sphere(radius);
  results.allowedPenetration = allowed;
  results.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
  results.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
  // The end keeps the starting rotation: a sphere's sweep needs only the movement of its centre.
  btTransform end = from;
  end.setOrigin(to);
  if (!SweepFixedOnly(sphere, from, end, results)) convexSweepTest(&sphere, from, end, results);
  if (!results.hasHit() || !(results.m_closestHitFraction < 1.f)) return false;
  hit.object = results.m_hitCollisionObject;
  hit.fraction = results.m_closestHitFraction;
  hit.normal = results.m_hitNormalWorld;
  return true;
}

void DynamicsWorld::GatherFixed() {
  fixed_.clear();
  movableGroups_ = 0;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) continue;
    // Kinematic bodies are not static here, so their groups count as movable and a sweep that may
    // hit them takes the tree walk.
    if (object->isStaticObject())
      fixed_.push_back(object);
    else
      movableGroups_ |= proxy->m_collisionFilterGroup;
  }
  fixedGathered_ = true;
}

bool DynamicsWorld::SweepFixedOnly(const btConvexShape& shape, const btTransform& from,
                                   const btTransform& to,
                                   btCollisionWorld::ClosestConvexResultCallback& results) {
  // A sweep against everything never qualifies: no need to look.
  if (results.m_collisionFilterMask == ~0) return false;
  if (!fixedGathered_) GatherFixed();
  // With movable groups 2 and 4 (bits 6), a mask of 1 gives 0 and the direct way is open; a mask
  // of 3 gives 2 and the walk is needed.
  if (movableGroups_ & results.m_collisionFilterMask) return false;
  // The bounds of the path: every object the tree walk could meet and hit lies within them.
  btVector3 shapeMin, shapeMax;
  // The extents ignore rotation, which suits the sphere Sweep passes. A path from x = 0 to 2 with
  // radius 0.1 is bounded by -0.1 and 2.1.
  shape.getAabb(btTransform::getIdentity(), shapeMin, shapeMax);
  btVector3 lo = from.getOrigin(), hi = from.getOrigin();
  lo.setMin(to.getOrigin());
  hi.setMax(to.getOrigin());
  lo += shapeMin;
  hi += shapeMax;
  const btScalar allowed = 0;  // what convexSweepTest passes by default
  for (btCollisionObject* object : fixed_) {
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    if (!results.needsCollision(object->getBroadphaseHandle())) continue;
    // Bullet's walk takes a later object's hit only when strictly closer, so the walk's order
    // decides a tie: let an equal hit through to see it, and leave a tie to the walk.
    const btScalar before = results.m_closestHitFraction;
    const btCollisionObject* hitBefore = results.m_hitCollisionObject;
    // With a hit at 0.5 the limit becomes the next float above it, so a second hit at exactly 0.5
    // is strictly closer and gets recorded.
    if (hitBefore) results.m_closestHitFraction = std::nextafter(before, btScalar(2));
    objectQuerySingle(&shape, from, to, object, object->getCollisionShape(),
                      object->getWorldTransform(), results, allowed);
    // No new hit: the limit goes back to the true fraction, or it would creep up with each object
    // tried.
    if (results.m_hitCollisionObject == hitBefore) {
      results.m_closestHitFraction = before;
    } else if (hitBefore && results.m_closestHitFraction == before) {
      // Puts the results back to no hit, so the tree walk starts afresh and not from a limit found
      // here.
      results.m_closestHitFraction = 1;
      results.m_hitCollisionObject = nullptr;
      return false;
    }
  }
  return true;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  fixedGathered_ = false;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.f);
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    // The origin of Bullet's predicted transform; its rotation is never read here.
    const btTransform& now = body->getWorldTransform();
    const btVector3 to = now.getOrigin() + body->getLinearVelocity() * timeStep;
    if (!Sweeps(body, (to - now.getOrigin()).length2(), getDispatchInfo())) continue;
    SweepHit hit;
    if (!Sweep(body, to, hit)) continue;

    const btVector3 distVec = (to - now.getOrigin()) * hit.fraction;
    // The gap along the normal: a motion of (0, -1, 0) hitting at 0.25 with normal (0, 1, 0) gives
    // 0.25.
    const btScalar distance = distVec.dot(-hit.normal);
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, hit.object);
    // Listed so that releasePredictiveContacts frees it at the start of the next pass.
    m_predictiveManifolds.push_back(manifold);
    const btVector3 worldPointB = now.getOrigin() + distVec;
    const btVector3 localPointB = hit.object->getWorldTransform().inverse() * worldPointB;
    btManifoldPoint newPoint(btVector3(0, 0, 0), localPointB, hit.normal, distance);
    // The flag marks the point as predictive, as its distance may be beyond the manifold's
    // breaking threshold.
    const int index = manifold->addManifoldPoint(newPoint, true);
    btManifoldPoint& pt = manifold->getContactPoint(index);
    // No bounce, since the surfaces have not met yet.
    pt.m_combinedRestitution = 0;
    pt.m_combinedFriction = gCalculateCombinedFrictionCallback(body, hit.object);
    pt.m_positionWorldOnA = now.getOrigin();
    pt.m_positionWorldOnB = worldPointB;
  }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // Bullet's restitution of speculative contacts (off unless asked for) is Bullet's alone.
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  fixedGathered_ = false;
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.f);
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    body->predictIntegratedTransform(timeStep, predicted);
    const btScalar squareMotion =
        (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
    SweepHit hit;
    if (Sweeps(body, squareMotion, getDispatchInfo()) && Sweep(body, predicted.getOrigin(), hit)) {
      // Stopped where the sweep hit; the contact answers it next step.
      body->setHitFraction(hit.fraction);
      // Predicts again over the shortened time, so the rotation is cut along with the path: a step
      // of 1/60 hit at 0.5 moves and turns the body for 1/120.
      body->predictIntegratedTransform(timeStep * body->getHitFraction(), predicted);
      body->setHitFraction(0.f);
    }
    // Each body moves at once, so those later in the list sweep against its new pose; the order of
    // the list matters.
    body->proceedToTransform(predicted);
  }
}

}  // namespace engine
