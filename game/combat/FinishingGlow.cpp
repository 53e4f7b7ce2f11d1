/*
 * Carries glows along with body parts and sizes them from one shared age, which OnEnable restarts,
 * LateUpdate advances and Place turns into a scale.
 */
#include "game/combat/FinishingGlow.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void FinishingGlow::OnEnable() {
  age_ = 0.0f;
  Place();
}

void FinishingGlow::LateUpdate() {
  age_ += engine::Time::unscaledDeltaTime();
  if (age_ >= lifetime) {
    gameObject()->SetActive(false);
    return;
  }
  Place();
}

void FinishingGlow::Place() {
  // Swells in a fifth of a second, throbs, and shrinks away over the last third.
  const float grow = std::min(1.0f, age_ / 0.2f);
  // With a lifetime of 2.2 this stays 1 until about 1.47 seconds, then falls to 0 at the end.
  const float fade = std::clamp((lifetime - age_) / (lifetime / 3.0f), 0.0f, 1.0f);
  const float throb = 1.0f + 0.15f * std::sin(age_ * 18.0f);
  const float scale = size * grow * fade * throb;
  for (size_t i = 0; i < glows_.size(); ++i) {
    engine::GameObject* glow = glows_[i].get();
    if (!glow) continue;
    // A glow hides when its part is gone, and at age 0, where the scale is 0.
    const bool on = parts_[i] && scale > 0.0f;
    if (glow->activeSelf() != on) glow->SetActive(on);
    if (!on) continue;
    glow->transform()->SetPosition(parts_[i]->transform()->position());
    glow->transform()->SetLocalScale(glm::vec3(scale));
  }
}

void FinishingGlow::Follow(engine::Transform* part, engine::GameObject* glow) {
  if (glow && glow->transform()->parent() != transform()) glow->transform()->SetParent(transform());
  // Null entries are pushed too, so that both lists keep matching indices.
  parts_.push_back(part ? part->gameObject() : nullptr);
  glows_.push_back(glow);
}

}  // namespace game
