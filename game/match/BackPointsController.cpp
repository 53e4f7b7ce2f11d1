#include "game/match/BackPointsController.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/match/GyroMoveController.h"

namespace game {

namespace {
// A waiting enemy is put in line, not walked there: it arrives whole and at rest.
void PlaceAt(GyroMoveController* mover, const engine::Ref<engine::GameObject>& point) {
  if (mover && point) mover->transform()->Teleport(point->transform()->position());
}
}  // namespace

void BackPointsController::Awake() {
  // Waiting enemies stand still until they are released.
  for (auto& mover : enemies)
    if (mover) mover->SetEnabled(false);
}

void BackPointsController::Start() {
  if (!enemies.empty()) PlaceAt(enemies[0], closePoint);
  if (enemies.size() > 1) PlaceAt(enemies[1], middlePoint);
}

void BackPointsController::NextEnemy() {
  if (current < 0 || current >= static_cast<int>(enemies.size())) {
    engine::Log::Warning("BackPointsController: no enemy left in the queue to release");
    return;
  }
  engine::Ref<GyroMoveController> released = enemies[static_cast<size_t>(current)];
  if (released) {
    released->SetEnabled(true);
    StartCoroutine(NextEnemySpeedBoost(released));
  }
  ++current;
  MoveUp(static_cast<size_t>(current), closePoint);
  MoveUp(static_cast<size_t>(current) + 1, middlePoint);
}

void BackPointsController::MoveUp(size_t index, const engine::Ref<engine::GameObject>& desto) {
  if (index >= enemies.size() || !enemies[index] || !desto) return;
  StartCoroutine(Move(enemies[index]->gameObject(), desto));
}

engine::Routine BackPointsController::NextEnemySpeedBoost(engine::Ref<GyroMoveController> mover) {
  mover->speed *= kReleaseBoost;
  co_await engine::WaitForSeconds(kReleaseBoostSeconds);
  // Still applied to an enemy that died meanwhile: its death only stops its own routines.
  if (mover) mover->speed /= kReleaseBoost;
}

engine::Routine BackPointsController::Move(engine::Ref<engine::GameObject> obj,
                                           engine::Ref<engine::GameObject> desto) {
  for (;;) {
    if (!obj || !desto) co_return;
    engine::Transform* t = obj->transform();
    const glm::vec3 to = desto->transform()->position();
    const glm::vec3 delta = to - t->position();
    const float sqr = glm::dot(delta, delta);
    // Close enough: the enemy stays where it got to, short of the spot.
    if (sqr <= kArriveSqrDistance) co_return;
    const float distance = glm::sqrt(sqr);
    const float step = glm::min(speed * engine::Time::fixedDeltaTime(), distance);
    if (step > 0.0f) t->SetPosition(t->position() + delta * (step / distance));
    co_await engine::WaitForFixedUpdate{};
  }
}

}  // namespace game
