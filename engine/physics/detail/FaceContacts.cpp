#include "engine/physics/detail/FaceContacts.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/detail/ApartPairs.h"

namespace engine {

namespace {

// Our static colliders are plain collision objects; bodies are rigid bodies.
bool IsStaticBox(const btCollisionObjectWrapper* w) {
  const btCollisionObject* o = w->getCollisionObject();
  return w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
         o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
         (o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) != 0;
}

class FaceContactAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  FaceContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                       const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                       btCollisionAlgorithmCreateFunc* general)
      : btActivatingCollisionAlgorithm(ci, w0, w1) {
    if (m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject()))
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    // The general algorithm works on our manifold, so that points persist whichever of the
    // two found them.
    btCollisionAlgorithmConstructionInfo inner(ci.m_dispatcher1, 0);
    inner.m_manifold = manifold_;
    general_ = general->CreateCollisionAlgorithm(inner, w0, w1);
  }

  ~FaceContactAlgorithm() override {
    if (general_) {
      general_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(general_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    const bool boxFirst = IsStaticBox(w0);
    if (!OnFace(boxFirst ? w0 : w1, boxFirst ? w1 : w0, boxFirst, result))
      general_->processCollision(w0, w1, info, result);
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                 const btDispatcherInfo& info, btManifoldResult* result) override {
    return general_->calculateTimeOfImpact(a, b, info, result);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  // Adds the contacts when the other shape touches one face of the box and nothing else of
  // it; false when the general algorithm must decide.
  bool OnFace(const btCollisionObjectWrapper* boxW, const btCollisionObjectWrapper* otherW,
              bool boxFirst, btManifoldResult* result) const {
    const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform& boxFrame = boxW->getWorldTransform();
    const btTransform rel = boxFrame.inverseTimes(otherW->getWorldTransform());

    // The other shape in the box's frame: a box by its corners, a capsule by the ends of its
    // segment and its radius.
    btVector3 points[8];
    int count = 0;
    btScalar radius = 0;
    const btCollisionShape* shape = otherW->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      for (int i = 0; i < 8; ++i)
        points[count++] =
            rel * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
    } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 axis(0, 0, 0);
      axis[capsule->getUpAxis()] = capsule->getHalfHeight();
      points[count++] = rel * axis;
      points[count++] = rel * -axis;
      radius = capsule->getRadius();
    } else {
      return false;
    }
    btVector3 lo = points[0];
    btVector3 hi = points[0];
    for (int i = 1; i < count; ++i) {
      lo.setMin(points[i]);
      hi.setMax(points[i]);
    }
    lo -= btVector3(radius, radius, radius);
    hi += btVector3(radius, radius, radius);

    // The face the shape reaches into least, if the shape lies over that face alone: its
    // depth smaller than the box's half thickness, and every side face further away than that
    // depth (kept off the box's rounded edges too).
    int axis = -1;
    btScalar sign = 0;
    btScalar depth = 0;
    for (int a = 0; a < 3; ++a) {
      for (const btScalar s : {btScalar(1), btScalar(-1)}) {
        const btScalar d = half[a] - (s > 0 ? lo[a] : -hi[a]);
        if (d >= half[a] || (axis >= 0 && d >= depth)) continue;
        bool over = true;
        for (int b = 0; b < 3 && over; ++b) {
          if (b == a) continue;
          const btScalar reach = btMax(btFabs(lo[b]), btFabs(hi[b])) + btMax(d, btScalar(0));
          over = reach <= half[b] - box->getMargin();
        }
        if (!over) continue;
        axis = a;
        sign = s;
        depth = d;
      }
    }
    if (axis < 0) return false;

    btVector3 normal(0, 0, 0);
    normal[axis] = sign;
    const btVector3 worldNormal = boxFrame.getBasis() * normal;
    const auto add = [&](btVector3 onFace, btScalar distance) {
      onFace[axis] = sign * half[axis];
      const btVector3 worldOnFace = boxFrame * onFace;
      // Bullet wants the normal on the second object and the point on it.
      if (boxFirst) {
        result->addContactPoint(-worldNormal, worldOnFace + worldNormal * distance, distance);
      } else {
        result->addContactPoint(worldNormal, worldOnFace, distance);
      }
    };

    if (radius == 0) {
      // A box touches by the corners that are in: one face's at most, as the box-box test
      // would find them; any more and it is deeper than it is thick.
      int in = 0;
      for (int i = 0; i < count; ++i)
        if (sign * points[i][axis] < half[axis]) ++in;
      if (in > 4) return false;
      for (int i = count - 1; i >= 0; --i) {
        const btScalar distance = sign * points[i][axis] - half[axis];
        if (distance < 0) add(points[i], distance);
      }
      return true;
    }
    // A capsule touches by the nearer end of its segment, a contact from within the breaking
    // distance as the general test reports it.
    const btVector3& end = sign * points[0][axis] <= sign * points[1][axis] ? points[0] : points[1];
    const btScalar distance = sign * end[axis] - half[axis] - radius;
    if (distance <
        manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold)
      add(end, distance);
    return true;
  }

  btPersistentManifold* manifold_ = nullptr;
  btCollisionAlgorithm* general_ = nullptr;
};

class FaceContactCreateFunc : public btCollisionAlgorithmCreateFunc {
 public:
  explicit FaceContactCreateFunc(btCollisionAlgorithmCreateFunc* general) : general_(general) {}

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    // Pairs of two bodies never meet a static box: Bullet's algorithm, left out while apart.
    if (!IsStaticBox(w0) && !IsStaticBox(w1)) {
      btCollisionAlgorithm* general = general_->CreateCollisionAlgorithm(ci, w0, w1);
      const int t0 = w0->getCollisionShape()->getShapeType();
      const int t1 = w1->getCollisionShape()->getShapeType();
      if (!general || t0 == t1) return general;  // box-box has its own cheap test
      return WrapApartPair(ci, general);
    }
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FaceContactAlgorithm));
    return new (mem) FaceContactAlgorithm(ci, w0, w1, general_);
  }

 private:
  btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace

FaceContacts::FaceContacts(btCollisionConfiguration* config, btCollisionDispatcher* dispatcher) {
  const int pairs[][2] = {{BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                          {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
                          {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}};
  for (const auto& pair : pairs) {
    funcs_.push_back(std::make_unique<FaceContactCreateFunc>(
        config->getCollisionAlgorithmCreateFunc(pair[0], pair[1])));
    dispatcher->registerCollisionCreateFunc(pair[0], pair[1], funcs_.back().get());
  }
}

FaceContacts::~FaceContacts() = default;

}  // namespace engine
