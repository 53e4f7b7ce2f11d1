#include "game/match/UI_Vorn_Helper.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

void UI_Vorn_Helper::PointingWeapons() {
  PointAt(weaponsButton, kPointingWeapons);
}

void UI_Vorn_Helper::PointingDamage() {
  PointAt(damageButton, kPointingDamage);
}

void UI_Vorn_Helper::PointAt(const engine::Ref<engine::GameObject>& button, const char* trigger) {
  if (!button) {
    // Pointing at nothing would leave the hand wherever it last was: better not to show it.
    engine::Log::Warning(std::string("UI_Vorn_Helper: no button for ") + trigger);
    return;
  }
  transform()->SetParent(button->transform());
  if (mainRectTransform) mainRectTransform->transform()->SetLocalPosition(glm::vec3(0.0f));
  gameObject()->SetActive(true);
  if (animatorHelper) animatorHelper->SetTrigger(trigger);
}

}  // namespace game
