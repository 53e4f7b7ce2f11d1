#pragma once

// Bullet's discrete world with some passes made cheaper, each giving Bullet's own results.
//
// Before the collision pass Bullet damps every movable body and predicts where it will be,
// asleep or not: a sleeping body has no velocity, so it is predicted in place, and with no
// damping set (ours is applied by the engine) the damping multiplies by one. Corpses lie asleep
// by the dozen, and those two did most of their cost. Here only awake bodies are predicted, and
// damped only when they have damping. Every awake body's prediction is Bullet's own; a sleeping
// body is predicted again on waking, before anything reads the prediction.
//
// A kinematic body's speeds come from its move over the step, which Bullet works out through a
// rotation's axis and angle every step, moved or not. A frozen corpse's hips stand still for the
// rest of the level: a body standing exactly where it stood at the last step gets the speeds it
// got then (the same inputs give the same bits).
//
// Bullet finds an island's joints by searching the whole sorted list of joints, once for every
// awake island: with a few ragdolls lying about, in islands of their own, that search cost more
// than the hand-over. Here a table made once a step finds them; the islands, their order and
// what each hands the solver are Bullet's. The joints are sorted by island with Bullet's own
// quick sort, their islands read once instead of at every comparison, and sorted again only when
// the joints or their islands changed since the last step (KeySort.h).
//
// Continuous collision sweeps a sphere along a fast body's step, twice a step (the predictive
// contacts, then the clamped integration). Bullet runs an iterated time of impact against every
// object whose fat broadphase box the path crosses; here an object whose shape the path surely
// cannot reach is left out first (SweepReach.h), which changes no result. A sweep that may hit
// static objects only (a corpse's parts) tries those few directly, without the tree walk over
// every body; two static objects hit at the same fraction go back to the walk, whose order
// decides such a tie. The predictive pass also works out only where the body's centre goes,
// which is all it reads of the prediction.

#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "engine/physics/detail/KeySort.h"

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  struct SweepHit {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
  };
  // Bullet's sweep of the body's swept sphere from where it is to `to`, against what its
  // filters let it hit and moving into it; false when nothing is hit before the end.
  bool Sweep(btRigidBody* body, const btVector3& to, SweepHit& hit);
  // The same sweep when its filter lets it hit static objects only (a corpse's parts): those
  // few are tried directly, without the walk of the broadphase tree over every body. False when
  // it cannot be done so (a moving object might be hit, or two static objects tie); `results`
  // is then as it was given.
  bool SweepFixedOnly(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                      btCollisionWorld::ClosestConvexResultCallback& results);
  // The static objects, and the filter groups of all the others, read once a pass.
  void GatherFixed();

  // Hands each awake island's bodies, contacts and joints to the solver, batched as Bullet
  // batches them; an island's joints are found through a table instead of a search.
  class IslandSolver : public btSimulationIslandManager::IslandCallback {
   public:
    void Setup(btConstraintSolver* solver, btDispatcher* dispatcher, btContactSolverInfo* info,
               btIDebugDraw* debugDrawer, btTypedConstraint** sorted, const int* islands,
               int count);
    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override;
    void SolveBatch();

   private:
    btConstraintSolver* solver_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btContactSolverInfo* info_ = nullptr;
    btIDebugDraw* debugDrawer_ = nullptr;
    btTypedConstraint** sorted_ = nullptr;
    int count_ = 0;
    // The island's first joint in the sorted list and how many follow, by island.
    std::vector<std::pair<int, int>> joints_;
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btTypedConstraint*> constraints_;
  };
  IslandSolver islands_;
  // The joints' islands in list order, and the joints sorted by them.
  std::vector<int> jointIslands_;
  KeyOrder<btTypedConstraint*> jointOrder_;

  // A kinematic body's last still step: the pose it stood at and the speeds Bullet worked out
  // for it, by its place in the object list (a moved body or a new one simply misses).
  struct StillKinematic {
    btTransform pose;
    btScalar timeStep = 0;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
    bool known = false;
  };
  std::vector<StillKinematic> still_;

  std::vector<btCollisionObject*> fixed_;
  int movableGroups_ = 0;
  bool fixedGathered_ = false;
};

}  // namespace engine
