#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
}

namespace game {

class RagdollHandler;

// The hit item of one body part: turns a fast contact with the other fighter's part into a
// blow. Each side of a contact runs its own handler as the striker.
class RagdollItem : public engine::Component {
 public:
  engine::Ref<RagdollHandler> parent;
  // Share of incoming damage this part absorbs.
  float resist = 0.8f;
  bool ItsHead = false;
  engine::Ref<engine::Rigidbody> rigidbody;
  float cldwn = 0.0f;
  // Damage dealt by this part and not yet shown as a number.
  float currentDmg = 0.0f;

  // Below this struck-part speed the blow formula would grow without bound; a part standing
  // still is taken to move at this speed.
  static constexpr float kMinStruckSpeed = 1.0f;

  // The hit item on the other side of a contact, if it has one.
  static RagdollItem* StruckBy(const engine::Collision& collision);
  // Where a contact happened: its first point, else the struck part.
  static glm::vec3 ContactPoint(const engine::Collision& collision, const RagdollItem& struck);
  // A part of a fighter that a blow has just beaten flies off along the blow.
  void FlyOffIfBeaten(const glm::vec3& blowVelocity);

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* /*other*/) override {}

 private:
  bool warnedNoOwner_ = false;
};

}  // namespace game
