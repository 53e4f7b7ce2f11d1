/*
 * Sifts each new contact by doll state, layer and speed, then disables the doll's controller and
 * spawns a random effect. The disabled controller doubles as the knocked-out mark: further hits
 * return at the first check, so one knock-out gives one effect.
 */
#include "game/props/KillableCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/sandbox/DollController.h"

namespace game {

void KillableCollider::OnCollisionEnter(const engine::Collision& collision) {
  if (!MyDollController || !MyDollController->enabled()) return;
  const engine::GameObject* other =
      collision.collider ? collision.collider->gameObject() : collision.gameObject;
  // FatalLayers holds one bit per layer: a body on layer 3 counts when bit 8 (1 << 3) is set.
  if (!other || (FatalLayers & (1 << other->layer())) == 0) return;
  const glm::vec3 v = collision.relativeVelocity;
  if (glm::dot(v, v) <= kMinSpeed * kMinSpeed || !MyDollController->Killable) return;

  MyDollController->SetEnabled(false);
  if (FXs.empty()) return;
  const engine::Prefab* fx =
      FXs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(FXs.size())))];
  if (!fx) return;
  glm::vec3 at =
      collision.contactCount() > 0 ? collision.GetContact(0).point : transform()->position();
  if (const engine::Camera* cam = engine::Camera::main()) {
    const glm::vec3 away = at - cam->transform()->position();
    // Moves the effect one unit toward the camera; a point at the camera itself stays put, as a
    // zero vector cannot be normalized.
    if (glm::length(away) > 1e-6f) at -= glm::normalize(away);
  }
  engine::Instantiate(fx, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace game
