#include "content/match/TutorialPointer.h"

#include <string>

#include "content/Builders.h"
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
  engine::GameObject* root =
      ui::Rect("Helper", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});

  engine::GameObject* halo = ui::Rect("Halo", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});
  ui::Picture(halo, engine::Sprites::Ring(0.12f), glm::vec4(1.0f, 0.85f, 0.2f, 0.0f));

  // The arrow's tip rests just above the button's middle; the animation bobs it up and down.
  engine::GameObject* arrow =
      ui::Rect("Arrow", root, {0.5f, 0.5f}, {0.0f, 190.0f}, {170.0f, 170.0f});
  engine::GameObject* shadow = engine::NewUiObject("Shadow", arrow->transform());
  engine::RectOf(shadow)->Stretch(-8.0f, -12.0f, -8.0f, -4.0f);
  ui::Picture(shadow, engine::Sprites::Icon(engine::IconShape::Arrow),
              glm::vec4(0.1f, 0.08f, 0.05f, 0.75f));
  engine::GameObject* front = engine::NewUiObject("Icon", arrow->transform());
  engine::RectOf(front)->Stretch();
  ui::Picture(front, engine::Sprites::Icon(engine::IconShape::Arrow),
              glm::vec4(1.0f, 0.88f, 0.25f, 1.0f));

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
