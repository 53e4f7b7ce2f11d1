#pragma once

// What the physics keeps behind each component: the Bullet objects of bodies, colliders and
// joints, and the pairs and events of contacts. Private to engine/physics.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct RigidbodyImpl;

// What one Bullet collision object stands for (its user pointer): a body with the colliders
// that make up its shape (compound children in order), or one static or trigger collider.
struct PhysObject {
  RigidbodyImpl* body = nullptr;  // the body this object is, or the body a trigger follows
  std::vector<Collider*> colliders;
  bool trigger = false;
  bool isBody = false;  // the object is the body itself (not a trigger riding on it)
  // The colliders' layers as one word (bit n: layer n), for the pair filter: worked out again
  // after any collider or layer changed (PhysicsWorld's filter version).
  mutable std::uint32_t layerBits = 0;
  mutable std::uint64_t layersVersion = 0;
};

struct ColliderImpl {
  bool active = false;        // between OnEnable and OnDisable
  Rigidbody* body = nullptr;  // the body whose shape this collider is part of or follows
  std::unique_ptr<btCollisionShape> shape;
  // Shape frame relative to the collider's transform (centre, capsule direction), unscaled.
  btTransform centre = btTransform::getIdentity();
  // Collider frame (with centre) relative to its body's transform, fixed when attached.
  btTransform relBody = btTransform::getIdentity();
  // Static colliders and triggers have an object of their own.
  std::unique_ptr<btCollisionObject> object;
  PhysObject phys;
  int layer = 0;
  std::uint64_t seenVersion = 0;
  float innerRadius = 0.5f;  // radius of the largest sphere inside the shape (CCD)
  float volume = 1.0f;
  glm::vec3 builtScale{1.0f};
};

struct RigidbodyImpl {
  Rigidbody* owner = nullptr;
  bool active = false;
  bool inWorld = false;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without colliders still falls
  PhysObject phys;                             // phys.colliders: the solid ones, in shape order
  std::vector<Collider*> triggers;             // trigger colliders riding on this body
  btVector3 comLocal{0, 0, 0};  // centre of mass from the transform, in its rotated frame
  std::uint64_t seenVersion = 0;
  std::uint64_t seenTeleports = 0;
  std::uint64_t seenOwnMoves = 0;
  btTransform lastFinitePose = btTransform::getIdentity();  // centre of mass, as Bullet has it
  bool warnedNotFinite = false;                             // put back once
  // Found asleep, finite and where its transform is at the last write-back, and in the world
  // since: until it wakes nothing but a wake-up moves it or gives it speed.
  bool checkedAsleep = false;
  bool warnedBadValue = false;  // given a value that is not finite
  glm::vec3 preStepVelocity{0.0f};
  bool hasPendingVelocity = false;  // set before the body joined the simulation
  glm::vec3 pendingVelocity{0.0f};
  glm::vec3 pendingAngularVelocity{0.0f};
  bool hasTargetPosition = false;
  bool hasTargetRotation = false;
  glm::vec3 targetPosition{0.0f};
  glm::quat targetRotation{1, 0, 0, 0};
  int depth = 0;
  bool warnedNoShape = false;
  // The bodies joined to this one by a joint that does not let them collide, each with how many
  // such joints join the two (two joints may join one pair); kept on both bodies. A few at most,
  // and the pair filter reads them for every pair of parts that may touch.
  std::vector<std::pair<const Rigidbody*, int>> excludedWith;
  // The entry for `other` in excludedWith, or its end.
  auto ExclusionWith(const Rigidbody* other) {
    return std::find_if(excludedWith.begin(), excludedWith.end(),
                        [other](const auto& e) { return e.first == other; });
  }
  bool Excludes(const Rigidbody* other) { return ExclusionWith(other) != excludedWith.end(); }
};

struct JointImpl {
  Joint* owner = nullptr;
  bool active = false;  // started and enabled: wants a constraint
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody* a = nullptr;
  Rigidbody* b = nullptr;  // null: joined to the world
  // Joint frames in the transform space (rotation and position, no scale) of each body, taken
  // from the placement when the joint was first built so that rebuilds keep the rest pose.
  bool haveFrames = false;
  const Rigidbody* framesFor = nullptr;  // the connected body the frames were taken against
  bool excludes = false;                 // keeps its two bodies from colliding
  btTransform frameA = btTransform::getIdentity();
  btTransform frameB = btTransform::getIdentity();
  bool warned = false;
  bool warnedRatio = false;
  static void StoreConnectedAnchor(Joint* j, const glm::vec3& a) { j->connectedAnchor_ = a; }
};

// Pair of colliders, smaller instance id first.
struct ColliderPair {
  Collider* a;
  Collider* b;
  bool operator==(const ColliderPair& o) const { return a == o.a && b == o.b; }
};
struct ColliderPairHash {
  size_t operator()(const ColliderPair& p) const {
    return std::hash<const void*>()(p.a) * 31u ^ std::hash<const void*>()(p.b);
  }
};

// A collision or trigger event found after a step, delivered once the step is done.
struct PendingEvent {
  enum class Kind { CollisionEnter, TriggerEnter, TriggerExit };
  Kind kind = Kind::CollisionEnter;
  Ref<Collider> a;
  Ref<Collider> b;
  bool toA = true;  // exits after a removal go to the side that remains only
  bool toB = true;
  glm::vec3 relativeVelocity{0.0f};    // a's body minus b's
  std::vector<ContactPoint> contacts;  // as seen from a
};

inline ColliderPair MakePair(Collider* a, Collider* b) {
  if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
  return {a, b};
}

// The collider a contact or hit names by its compound child index.
inline Collider* ColliderOf(const PhysObject* p, int index) {
  if (p->colliders.size() == 1) return p->colliders[0];
  if (index >= 0 && index < static_cast<int>(p->colliders.size()))
    return p->colliders[static_cast<size_t>(index)];
  return nullptr;
}

inline bool IsDynamicBody(const PhysObject* p) {
  return p->isBody && p->body && p->body->owner && !p->body->owner->isKinematic();
}

}  // namespace engine
