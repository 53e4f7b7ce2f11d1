/*
 * Static front for the physics world: each call fetches it through PhysicsWorld::Get and forwards
 * its arguments. Nothing is stored here, so settings and ignored pairs live in that world. Only
 * Raycast adds a step of its own, turning a list of hits into a yes or no.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

glm::vec3 Physics::gravity() {
  return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const glm::vec3& g) {
  PhysicsWorld::Get().SetGravity(g);
}
int Physics::defaultSolverIterations() {
  return PhysicsWorld::Get().solverIterations();
}
void Physics::SetDefaultSolverIterations(int iterations) {
  PhysicsWorld::Get().SetSolverIterations(iterations);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                      float maxDistance, int layerMask) {
  // The final true sets this query apart from RaycastAll, which passes false. The first entry is
  // the one reported, so it has to be the nearest.
  auto hits = PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, true);
  if (hits.empty()) return false;
  // Callers who only need the answer may pass null. On a miss *hit is left untouched, so test the
  // return value before reading it.
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask) {
  // Hits are returned in the order the world gives them, with no sorting here.
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, false);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                              int layerMask) {
  // The pointers don't own their colliders, so don't keep them beyond the colliders' lifetime.
  return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  return PhysicsWorld::Get().GetIgnoreCollision(a, b);
}
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}

int Physics::bodyCount() {
  return PhysicsWorld::Get().bodyCount();
}
int Physics::sleepingBodyCount() {
  return PhysicsWorld::Get().sleepingBodyCount();
}
std::uint64_t Physics::simulationStepCount() {
  return PhysicsWorld::Get().simulationSteps();
}
float Physics::lastStepLength() {
  return PhysicsWorld::Get().lastStepLength();
}

}  // namespace engine
