#include "content/match/TutorialPointer.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "game/match/UI_Vorn_Helper.h"

namespace content {

game::UI_Vorn_Helper* BuildTutorialPointer(engine::GameObject* canvas,
                                           engine::GameObject* damageButton,
                                           engine::GameObject* weaponsButton) {
  engine::GameObject* root = engine::NewUiObject("Helper", canvas->transform());
  engine::RectOf(root)->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});

  engine::GameObject* halo = engine::NewUiObject("Halo", root->transform());
  engine::RectOf(halo)->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});
  auto* ring = halo->AddComponent<engine::Image>();
  ring->sprite = engine::Sprites::Ring(0.12f);
  ring->color = glm::vec4(1.0f, 0.85f, 0.2f, 0.0f);
  ring->raycastTarget = false;

  // The arrow's tip rests just above the button's middle; the animation bobs it up and down.
  engine::GameObject* arrow = engine::NewUiObject("Arrow", root->transform());
  engine::RectOf(arrow)->Place({0.5f, 0.5f}, {0.0f, 190.0f}, {170.0f, 170.0f});
  engine::GameObject* shadow = engine::NewUiObject("Shadow", arrow->transform());
  engine::RectOf(shadow)->Stretch(-8.0f, -12.0f, -8.0f, -4.0f);
  auto* shade = shadow->AddComponent<engine::Image>();
  shade->sprite = engine::Sprites::Icon(engine::IconShape::Arrow);
  shade->color = glm::vec4(0.1f, 0.08f, 0.05f, 0.75f);
  shade->raycastTarget = false;
  engine::GameObject* front = engine::NewUiObject("Icon", arrow->transform());
  engine::RectOf(front)->Stretch();
  auto* icon = front->AddComponent<engine::Image>();
  icon->sprite = engine::Sprites::Icon(engine::IconShape::Arrow);
  icon->color = glm::vec4(1.0f, 0.88f, 0.25f, 1.0f);
  icon->raycastTarget = false;

  auto* helper = root->AddComponent<game::UI_Vorn_Helper>();
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetController(std::string("anim/tutorial_pointer.json"));
  helper->animatorHelper = animator;
  helper->mainRectTransform = root;
  helper->damageButton = damageButton;
  helper->weaponsButton = weaponsButton;
  root->SetActive(false);
  return helper;
}

}  // namespace content
