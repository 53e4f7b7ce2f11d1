#pragma once

// The Bullet world behind the physics components. Private to engine/physics: nothing outside
// this folder includes Bullet.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

struct RigidbodyImpl;

// What one Bullet collision object stands for (its user pointer): a body with the colliders
// that make up its shape (compound children in order), or one static or trigger collider.
struct PhysObject {
  RigidbodyImpl* body = nullptr;  // the body this object is, or the body a trigger follows
  std::vector<Collider*> colliders;
  bool trigger = false;
  bool isBody = false;  // the object is the body itself (not a trigger riding on it)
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

class PhysicsWorld : public WorldSystem {
 public:
  // Contact points flicker between steps; a pair stays in contact through a gap this long.
  static constexpr std::uint64_t kContactGraceSteps = 3;
  // Points closer than this count as touching.
  static constexpr float kContactOffset = 0.01f;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // The physics of the current world, made on first use.
  static PhysicsWorld& Get();
  static PhysicsWorld* GetIfExists();

  void BeforePhysicsStep(float dt) override;
  void PhysicsStep(float dt) override;
  void AfterPhysicsStep() override;
  void OnSceneUnloading(Scene& scene) override;

  // --- components
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodySettingsChanged(Rigidbody* rb);  // mass, kinematic, gravity, constraints, CCD...
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);  // shape or trigger flag
  void ColliderMaterialChanged(Collider* c);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void JointChanged(Joint* j);

  // --- settings and queries
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n);
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;
  void IgnoreLayerCollision(int l1, int l2, bool ignore);
  bool GetIgnoreLayerCollision(int l1, int l2) const;
  bool LayersCollide(int l1, int l2) const { return (layerMatrix_[l1 & 31] >> (l2 & 31)) & 1u; }
  std::vector<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, int layerMask, bool nearestOnly);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask);
  int bodyCount() const;
  int sleepingBodyCount() const;
  std::uint64_t simulationSteps() const { return simulationSteps_; }
  float lastStepLength() const { return lastStepLength_; }

  // Whether the two collision objects may touch (layers, ignores, joints, kinds).
  bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const;
  bool CollidersMayTouch(const Collider* a, const Collider* b) const;

  btDiscreteDynamicsWorld* dynamics() { return dynamics_.get(); }

 private:
  struct OverlapFilter;

  static void TickCallback(btDynamicsWorld* world, btScalar timeStep);

  Rigidbody* FindBodyFor(Collider* c, const Rigidbody* excluding) const;
  void AttachCollider(Collider* c, Rigidbody* body);
  void DetachCollider(Collider* c);
  void BuildColliderShape(Collider* c);
  void RebuildBody(Rigidbody* rb);
  void ApplyBodySettings(RigidbodyImpl& b);
  void AddBodyToWorld(RigidbodyImpl& b);
  void RemoveBodyFromWorld(RigidbodyImpl& b);
  void Refilter(btCollisionObject* obj);
  void AddStaticObject(Collider* c);
  void RemoveStaticObject(Collider* c);
  btTransform BodyTransformFromScene(const RigidbodyImpl& b) const;
  btTransform ColliderWorldFrame(const Collider* c) const;
  void PlaceTriggers(RigidbodyImpl& b);
  void SyncFromScene();
  void WriteBack();
  void BuildJoints();
  bool BuildJoint(Joint* j);
  void DestroyConstraint(Joint* j);
  void InvalidateJointsOf(Rigidbody* rb);
  void ForgetPairsOf(Collider* c, bool sendExits);
  void CollectContacts();
  void DeliverEvents();
  void SortBodies();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<OverlapFilter> filter_;

  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  int solverIterations_ = 10;
  std::uint32_t layerMatrix_[32];

  std::vector<RigidbodyImpl*> bodies_;  // parents before children
  bool bodiesUnsorted_ = false;
  std::vector<Collider*> statics_;  // static colliders and static triggers
  std::vector<Joint*> joints_;
  bool jointsDirty_ = false;
  std::unordered_set<ColliderPair, ColliderPairHash> ignored_;
  // Bodies joined by a joint that does not let them collide; counted, two joints may join one
  // pair.
  std::unordered_map<const Rigidbody*, std::unordered_map<const Rigidbody*, int>> jointExcluded_;

  struct PairState {
    std::uint64_t lastSeen = 0;
    std::uint64_t eventStep = ~std::uint64_t{0};  // the step whose enter event is eventIndex
    int eventIndex = -1;
    bool trigger = false;
  };
  std::unordered_map<ColliderPair, PairState, ColliderPairHash> pairs_;
  std::vector<PendingEvent> events_;
  std::vector<PendingEvent> exitsFromRemoval_;

  std::uint64_t stepIndex_ = 0;
  std::uint64_t simulationSteps_ = 0;
  float lastStepLength_ = 0.0f;
  float stepDt_ = 0.02f;
  bool delivering_ = false;

  void* savedFriction_ = nullptr;
  void* savedRestitution_ = nullptr;
};

}  // namespace engine
