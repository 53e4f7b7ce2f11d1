#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
struct Prefab;
}  // namespace engine

namespace game {

class RagdollHandler;
class Vorn_DollController;

// What a moving part (a body part or a held weapon) of one fighter does when it touches the
// other fighter, before the blow rules of its kind run.
struct Strike {
  enum class Kind {
    Ignored,  // no fighter, or one that cannot strike: dead, or neither the player's fighter
              // nor the current enemy (a beaten body flying off, an enemy still queued)
    TooSlow,  // below the striker's MinHitVelocity: a touch, not a blow
    Blow,
  };
  Kind kind = Kind::Ignored;
  Vorn_DollController* striker = nullptr;
  glm::vec3 velocity{0.0f};
  float speed = 0.0f;
};

// The one test both kinds of striking part share: whose part it is, whether that fighter may
// strike, and the part's velocity against its MinHitVelocity.
Strike StrikeOf(const RagdollHandler* body, const engine::Rigidbody* part);

// Whether a blow on this fighter counts. A beaten body lying or flying about is no longer in
// the fight: hitting it deals nothing, shows nothing and feeds no combo. A part with no fighter
// (a prop) takes blows as before.
bool TakesBlows(const Vorn_DollController* victim);

// A small puff and a short "too slow" where a limb of this fighter that is being pushed toward
// a target (one at least `minReach` from its rest point) touched its opponent too slowly to
// count, so that the player learns that a blow needs a swing. It does no damage. At most one
// every `interval` real seconds, and none for resting touches below `minSpeed`; the guards
// brushing each other show nothing. The level puts it on the player's fighter; the enemies get
// none.
class SlowBlowCue : public engine::Component {
 public:
  const engine::Prefab* cueTemplate = nullptr;
  float interval = 0.6f;
  float minSpeed = 1.5f;
  float minReach = 0.15f;
  static constexpr const char* kWord = "too slow";

  // For a touch that was too slow: shows the cue at `point` when the striker carries one and
  // the touched fighter is its live opponent. Returns the cue shown, or null.
  static engine::GameObject* OnTooSlow(const Strike& strike, const engine::GameObject* part,
                                       const Vorn_DollController* touched, const glm::vec3& point);
  // A blow that landed: no cue for the touches that follow it within the interval.
  static void OnBlow(const Strike& strike);
  int shown() const { return shown_; }

 private:
  engine::GameObject* Show(const glm::vec3& point);
  double last_ = -1e9;
  int shown_ = 0;
};

}  // namespace game
