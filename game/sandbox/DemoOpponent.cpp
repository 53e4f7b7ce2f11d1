/*
 * Watches the recorder each physics step and starts a swing when a new recording appears.
 * BeginSwing picks a limb and an end point beyond an aim; FixedUpdate then moves the limb there,
 * waits out the hold and calls EndRec.
 */
#include "game/sandbox/DemoOpponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/sandbox/TestRecordingUI.h"

namespace game {

void DemoOpponent::BeginSwing() {
  std::vector<engine::GameObject*> usable, targets;
  for (const auto& l : limbs)
    if (l) usable.push_back(l);
  for (const auto& a : aims)
    if (a) targets.push_back(a);
  if (usable.empty() || targets.empty()) return;
  limb_ = usable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(usable.size())))];
  const engine::GameObject* aim =
      targets[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targets.size())))];
  const glm::vec3 from = limb_->transform()->position();
  // A followThrough of 1.3 with the aim 1 unit away puts the end 1.3 units along the same line.
  end_ = from + (aim->transform()->position() - from) * followThrough;
  holdLeft_ = hold;
  swinging_ = true;
}

void DemoOpponent::FixedUpdate() {
  if (!recorder || !recorder->isActiveAndEnabled() || recorder->state != 1) return;
  // Keeping the shared pointer also keeps the old recording alive, so a new one cannot reuse its
  // address and pass for it.
  if (recorder->Seq != swungFor_) {
    swungFor_ = recorder->Seq;
    BeginSwing();
  }
  if (!swinging_ || !limb_) return;
  engine::Transform* t = limb_->transform();
  const glm::vec3 d = end_ - t->position();
  const float step = speed * engine::Time::fixedDeltaTime();
  glm::vec3 next = glm::length(d) <= step ? end_ : t->position() + glm::normalize(d) * step;
  if (reachFrom) {
    const glm::vec3 centre = reachFrom->transform()->position();
    const glm::vec3 away = next - centre;
    if (glm::length(away) > reach) next = centre + glm::normalize(away) * reach;
  }
  // An end point outside the reach is never met: the clamp holds the limb at the rim, and standing
  // still there counts as having arrived.
  const bool stuck = glm::length(next - t->position()) < 1e-4f;
  t->SetPosition(next);
  if (next == end_ || stuck) {
    holdLeft_ -= engine::Time::fixedDeltaTime();
    if (holdLeft_ <= 0.0f) {
      swinging_ = false;
      recorder->EndRec();
    }
  }
}

}  // namespace game
