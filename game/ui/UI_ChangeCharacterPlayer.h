#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
struct Prefab;
}  // namespace engine

namespace game {

// In the shop: the player's fighter swapped for a stronger character for watching a rewarded
// advertisement.
class UI_ChangeCharacterPlayer : public engine::Component {
 public:
  const engine::Prefab* newCharacter = nullptr;
  float hpMultiplier = 1.5f;
  float damageMultiplier = 1.5f;
  engine::Ref<engine::Button> bonusButton;
  engine::Ref<engine::Button> noThabksButton;

  void OnBonus();
  void OnNoAD();
  void ChangeCharacter();

  void Awake() override;
};

}  // namespace game
