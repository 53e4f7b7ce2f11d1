#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Layers.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // points from the other collider towards this one
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // This body's velocity minus the other body's, both as they were before the step resolved
  // the contact (a static collider counts as still). A fist driven into a still target gets
  // its own velocity here.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

// Global physics settings and queries on the current world.
class Physics {
 public:
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static int defaultSolverIterations();
  static void SetDefaultSolverIterations(int iterations);

  // Nearest hit along the ray within maxDistance on the layers of layerMask; triggers are
  // not hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float maxDistance = 1e6f, int layerMask = LayerMask::kAllLayers);
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = 1e6f,
                                            int layerMask = LayerMask::kAllLayers);
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              int layerMask = LayerMask::kAllLayers);

  // Switches collisions between two colliders off (or back on).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);
  // The layer collision matrix; all pairs collide by default.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Number of bodies in the simulation and how many of them are asleep (reports, tests).
  static int bodyCount();
  static int sleepingBodyCount();
  // Simulation steps actually run, and the length of the last one (tests, reports).
  static std::uint64_t simulationStepCount();
  static float lastStepLength();
};

}  // namespace engine
