// Ray casts and overlap tests.

#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Queries read the object's layer as it is now, not as the last step saw it.
bool InMask(const Collider* c, int layerMask) {
  // Bit n of the mask stands for layer n: mask 8 with layer 3 shifts down to 1, a match. The & 31
  // keeps the shift within the 32 bits.
  return (static_cast<unsigned>(layerMask) >> (c->gameObject()->layer() & 31)) & 1u;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(int mask, bool nearest) : layerMask(mask), nearestOnly(nearest) {}
  // One matching collider lets the whole object through, so a compound body can still be hit on a
  // child outside the mask; addSingleResult checks the child that was struck.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* p = static_cast<const PhysObject*>(obj->getUserPointer());
    if (!p || p->trigger) return false;
    for (const Collider* c : p->colliders)
      if (InMask(c, layerMask)) return true;
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const auto* p = static_cast<const PhysObject*>(r.m_collisionObject->getUserPointer());
    // Bullet gives no shape info for a plain convex shape; -1 then tells ColliderOf that there is
    // no child index.
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = p ? ColliderOf(p, index) : nullptr;
    // Returning the fraction unchanged keeps a rejected hit from shortening the ray, so colliders
    // behind it are still found.
    if (!c || c->isTrigger() || !InMask(c, layerMask)) return m_closestHitFraction;
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Hit hit;
    hit.fraction = r.m_hitFraction;
    hit.collider = c;
    hit.normal = ToGlm(n);
    hits.push_back(hit);
    if (nearestOnly) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
    }
    // When all hits are wanted this stays at its initial 1, so Bullet goes on testing the full
    // length; in nearest mode it shrinks with each accepted hit.
    return m_closestHitFraction;
  }
  struct Hit {
    float fraction = 0;
    Collider* collider = nullptr;
    glm::vec3 normal{0.0f};
  };
  int layerMask;
  bool nearestOnly;
  std::vector<Hit> hits;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* q, int mask) : query(q), layerMask(mask) {}
  // Triggers pass here, unlike in ray casts, and layers are left to addSingleResult, which knows
  // the collider touched.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == query) return false;
    const auto* p = static_cast<const PhysObject*>(obj->getUserPointer());
    return p && !p->colliders.empty();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // A positive distance is a gap: Bullet can report points before the shapes touch.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the two objects in either order, so the query is found by its address.
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other =
        firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? i1 : i0;
    const auto* p = static_cast<const PhysObject*>(other->getUserPointer());
    Collider* c = p ? ColliderOf(p, index) : nullptr;
    // One collider can yield several contact points; it is listed once.
    if (c && InMask(c, layerMask) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
  const btCollisionObject* query;
  int layerMask;
  std::vector<Collider*> found;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, int layerMask, bool nearestOnly) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  // The negated comparisons also turn away NaN, which fails every ordering test.
  if (!(len > 1e-9f) || !(maxDistance > 0) || !std::isfinite(len)) return out;
  // The cap keeps the end point finite when the caller passes infinity.
  const float dist = std::min(maxDistance, 1e6f);
  const glm::vec3 dir = direction / len;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * dist);
  RayCollector cb(layerMask, nearestOnly);
  dynamics_->rayTest(from, to, cb);
  // Bullet reports hits in no distance order, and nearest mode may have gathered several, each
  // closer than the last.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RayCollector::Hit& x, const RayCollector::Hit& y) {
              return x.fraction < y.fraction;
            });
  const size_t count = nearestOnly ? std::min<size_t>(cb.hits.size(), 1) : cb.hits.size();
  for (size_t i = 0; i < count; ++i) {
    const RayCollector::Hit& h = cb.hits[i];
    RaycastHit hit;
    // The fraction is of the capped length: 0.25 along a 40 unit ray gives 10.
    hit.distance = h.fraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : h.normal;
    hit.collider = h.collider;
    hit.rigidbody = h.collider->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : h.collider->transform();
    out.push_back(hit);
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   int layerMask) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  // The query object lives on the stack and is never added to the world; contactTest only borrows
  // it for this call.
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb(&query, layerMask);
  dynamics_->contactTest(&query, cb);
  return cb.found;
}

}  // namespace engine
