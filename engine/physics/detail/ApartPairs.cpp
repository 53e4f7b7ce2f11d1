/*
 * Stands in for Bullet's algorithm on a capsule-box pair and hands it the work unless the capsule
 * is clearly out of reach. The first run always goes to the wrapped algorithm, whose manifold is
 * then remembered; later runs test the capsule's inner segment against the box and, when apart,
 * only refresh that manifold. WrapApartPair builds the wrapper in the dispatcher's memory.
 */
#include "engine/physics/detail/ApartPairs.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/detail/SweepReach.h"

namespace engine {
namespace {

class ApartPairAlgorithm : public btCollisionAlgorithm {
 public:
  ApartPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* general)
      : btCollisionAlgorithm(ci), general_(general) {}

  ~ApartPairAlgorithm() override {
    // Destroyed by hand and returned to the dispatcher, since algorithms live in its memory; a
    // plain delete would be wrong.
    general_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(general_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    // The manifold test must come first, as Apart reads the breaking threshold from it.
    if (!manifold_ || !Apart(w0, w1, result)) {
      general_->processCollision(w0, w1, info, result);
      if (!manifold_) {
        btManifoldArray made;
        general_->getAllContactManifolds(made);
        if (made.size() == 1) manifold_ = made[0];
      }
      return;
    }
    // The refresh works on the result's manifold, so it is set first; the refresh drops old points
    // that have drifted too far apart.
    result->setPersistentManifold(manifold_);
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                 const btDispatcherInfo& info, btManifoldResult* result) override {
    return general_->calculateTimeOfImpact(a, b, info, result);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    general_->getAllContactManifolds(manifolds);
  }

 private:
  bool Apart(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
             const btManifoldResult* result) const {
    const bool capsuleFirst = w0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleW = capsuleFirst ? w0 : w1;
    const btCollisionObjectWrapper* boxW = capsuleFirst ? w1 : w0;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleW->getCollisionShape());
    btVector3 tip(0, 0, 0);
    tip[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btTransform& pose = capsuleW->getWorldTransform();
    // GJK's distances err by micrometres at our sizes; a millimetre of headroom.
    const btScalar reach = capsule->getRadius() + manifold_->getContactBreakingThreshold() +
                           result->m_closestPointDistanceThreshold + btScalar(1e-3);
    // With radius 0.1, threshold 0.02 and no extra distance, reach is 0.121. A needless yes costs
    // one full run, but a wrong no would lose contacts.
    return !SegmentMayReach(pose * tip, pose * -tip, reach, *boxW->getCollisionShape(),
                            boxW->getWorldTransform());
  }

  btCollisionAlgorithm* general_;
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

btCollisionAlgorithm* WrapApartPair(btCollisionAlgorithmConstructionInfo& ci,
                                    btCollisionAlgorithm* general) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ApartPairAlgorithm));
  return new (mem) ApartPairAlgorithm(ci, general);
}

}  // namespace engine
