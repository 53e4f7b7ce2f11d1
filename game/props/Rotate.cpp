/*
 * Start turns rotateSpeed into a spin vector that Update applies by frame time; changing
 * rotateSpeed after Start has no effect.
 */
#include "game/props/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotate::Start() {
  _rotate = glm::vec3(0.0f, 0.0f, 1.0f) * rotateSpeed;
}

void Rotate::Update() {
  transform()->Rotate(_rotate * engine::Time::deltaTime(), engine::Space::Self);
}

}  // namespace game
