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

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/FaceContacts.h"
#include "engine/physics/detail/PhysicsObjects.h"

namespace engine {

// The speeds below which a body counts as still, unless the body sets its own.
constexpr float kSleepLinear = 0.3f;
constexpr float kSleepAngular = 0.4f;
inline float SleepLinearOf(const Rigidbody* rb) {
  return rb->sleepLinearSpeed() >= 0.0f ? rb->sleepLinearSpeed() : kSleepLinear;
}
inline float SleepAngularOf(const Rigidbody* rb) {
  return rb->sleepAngularSpeed() >= 0.0f ? rb->sleepAngularSpeed() : kSleepAngular;
}

// Bullet's filter groups, read only by the sweeps of continuous collision (the overlap filter
// decides every pair): a body that sweeps against static colliders alone masks the rest out.
constexpr int kBodyFilterGroup = 1;
constexpr int kStaticFilterGroup = 2;
constexpr int kAllFilterGroups = -1;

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
  void SolverIterationsChanged(Rigidbody* rb);

  // --- settings and queries
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n);
  // Whether the contact pass keeps what a still manifold named (on); off walks every manifold's
  // points each step, as a check that both give the same events.
  void SetKeepStillContacts(bool keep) { keepStillContacts_ = keep; }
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
  // The object's colliders' layers as one word, bit n for layer n.
  std::uint32_t LayersOf(const PhysObject& p) const;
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
  // Takes all motion out of the body: no velocity, no forces waiting for the step.
  void Stop(RigidbodyImpl& b);
  // A body whose numbers stopped being finite goes back at rest to its last finite pose.
  void PutBack(RigidbodyImpl& b);
  void SyncFromScene();
  void WriteBack();
  void BuildJoints();
  bool BuildJoint(Joint* j);
  void DestroyConstraint(Joint* j);
  void InvalidateJointsOf(Rigidbody* rb);
  void ApplySolverIterations(JointImpl& ji);
  // Bodies with a sleep delay of their own are let sleep once still that long.
  void HastenSleep();
  void ForgetPairsOf(Collider* c, bool sendExits);
  void CollectContacts();
  void DeliverEvents();
  void SortBodies();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  // Parts against the ground's face: cheaper contacts than Bullet's general tests.
  std::unique_ptr<FaceContacts> faceContacts_;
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

  struct PairState {
    std::uint64_t lastSeen = 0;
    std::uint64_t eventStep = ~std::uint64_t{0};  // the step whose enter event is eventIndex
    int eventIndex = -1;
    bool trigger = false;
  };
  std::unordered_map<ColliderPair, PairState, ColliderPairHash> pairs_;
  // A manifold between two objects that both lie still (asleep or static) keeps its points from
  // one step to the next: Bullet neither tests nor solves it. The pairs such a manifold named in
  // a step that raised no event are kept, and the next step, when nothing it depends on moved,
  // marks them seen again without walking the points. By the manifold's place in Bullet's list.
  struct StillManifold {
    const btPersistentManifold* manifold = nullptr;
    const btCollisionObject* body0 = nullptr;
    const btCollisionObject* body1 = nullptr;
    int points = 0;
    std::uint64_t step = ~std::uint64_t{0};  // the step of that walk
    std::uint64_t filterVersion = 0;
    std::uint64_t contactsVersion = 0;
    float dt = 0.0f;
    glm::vec3 v0{0.0f};
    glm::vec3 v1{0.0f};
    bool trigger = false;
    int count = 0;
    PairState* pairs[4] = {};  // one for each run of points naming the same two colliders
  };
  // Marks the pairs seen again when the memo still holds for the manifold; false when it does
  // not, or a pair already has an event this step (the walk then decides).
  bool RemarkStill(StillManifold& memo, const btPersistentManifold* m, int points);
  std::vector<StillManifold> stillManifolds_;
  // Moves on whenever a pair's entry may go or the objects' pairs or filters change.
  std::uint64_t contactsVersion_ = 0;
  bool keepStillContacts_ = true;
  std::vector<PendingEvent> events_;
  std::vector<PendingEvent> exitsFromRemoval_;

  std::uint64_t stepIndex_ = 0;
  std::uint64_t simulationSteps_ = 0;
  float lastStepLength_ = 0.0f;
  float stepDt_ = 0.02f;
  // GameObject::layerChanges() when the colliders' layers were last compared with their objects'.
  std::uint64_t seenLayerChanges_ = ~std::uint64_t{0};
  // Moves on whenever an object's colliders or a collider's layer change: the objects' layer
  // words are worked out again after it moved.
  std::uint64_t filterVersion_ = 1;
  bool delivering_ = false;

  void* savedFriction_ = nullptr;
  void* savedRestitution_ = nullptr;
};

// Decides which pairs of objects Bullet looks at. Continuous collision detection asks it too,
// so jointed neighbours stay apart there as well.
struct PhysicsWorld::OverlapFilter : btOverlapFilterCallback {
  explicit OverlapFilter(PhysicsWorld* w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return world->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
  PhysicsWorld* world;
};

}  // namespace engine
