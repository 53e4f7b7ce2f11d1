/*
 * Builds two tutorial overlays under a given canvas from generated sprites: an arrow with a halo,
 * and a drawn hand with a press ring and a trail. Each builder makes the objects, wires them into
 * one component and returns that component, which the caller uses from then on. The arrow's root
 * is left inactive, while the hand's root stays active with its ring and trail at zero alpha.
 */
#include "content/match/TutorialPointer.h"

#include <algorithm>
#include <string>

#include "content/Builders.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "game/match/FlickHint.h"
#include "game/match/UI_Vorn_Helper.h"

namespace content {

game::UI_Vorn_Helper* BuildTutorialPointer(engine::GameObject* canvas,
                                           engine::GameObject* damageButton,
                                           engine::GameObject* weaponsButton) {
  engine::GameObject* root =
      ui::Rect("Helper", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});

  engine::GameObject* halo = ui::Rect("Halo", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});
  // Alpha starts at zero, so the halo stays invisible until something raises it.
  ui::Picture(halo, engine::Sprites::Ring(0.12f), glm::vec4(1.0f, 0.85f, 0.2f, 0.0f));

  // The arrow's tip rests just above the button's middle; the animation bobs it up and down.
  engine::GameObject* arrow =
      ui::Rect("Arrow", root, {0.5f, 0.5f}, {0.0f, 190.0f}, {170.0f, 170.0f});
  engine::GameObject* shadow = engine::NewUiObject("Shadow", arrow->transform());
  // Negative insets push the shadow past the arrow's box, so a dark rim shows round the icon; the
  // uneven 12 and 4 set it off centre.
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
  // Both buttons are stored as given, null included; nothing here reads through them.
  helper->damageButton = damageButton;
  helper->weaponsButton = weaponsButton;
  root->SetActive(false);
  return helper;
}

namespace {

const glm::vec4 kInk{0.1f, 0.1f, 0.16f, 1.0f};
const glm::vec4 kGlove{0.98f, 0.97f, 0.94f, 1.0f};

// One rounded piece of the hand, outlined; positions from the fingertip.
void HandPiece(engine::GameObject* hand, const char* name, glm::vec2 at, glm::vec2 size,
               float degrees) {
  // Ink goes first and the glove over it. The ink is 12 larger on both axes, so 6 units of outline
  // show on each side: a 28 by 66 thumb gets a 40 by 78 backing.
  for (int layer = 0; layer < 2; ++layer) {
    const glm::vec2 grown = layer == 0 ? size + glm::vec2(12.0f) : size;
    engine::GameObject* go = ui::Rect(name, hand, {0.5f, 0.5f}, at, grown);
    go->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    // Taken from the shorter side and truncated: the thumb's ink gets 40 * 0.45 = 18, its glove 28
    // * 0.45 = 12.6, so 12. Below half the side, the corners cannot meet.
    const int radius = static_cast<int>(std::min(grown.x, grown.y) * 0.45f);
    ui::Picture(go, engine::Sprites::RoundedPanel(radius), layer == 0 ? kInk : kGlove,
                engine::Image::Type::Sliced);
  }
}

}  // namespace

game::FlickHint* BuildFlickHint(engine::GameObject* canvas) {
  engine::GameObject* root = engine::NewUiObject("FlickHint", canvas->transform());
  engine::RectOf(root)->Stretch();
  // Set on the root's group so that it covers the trail, the ring and every hand piece at once.
  root->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  auto* hint = root->AddComponent<game::FlickHint>();

  // Zero width as well as zero alpha: the trail has no length until one is given to it.
  engine::GameObject* trail = ui::Rect("Trail", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 30.0f});
  ui::Picture(trail, engine::Sprites::Bar(), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f),
              engine::Image::Type::Sliced);
  engine::GameObject* ring =
      ui::Rect("PressRing", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
  ui::Picture(ring, engine::Sprites::Ring(0.14f), glm::vec4(1.0f, 0.9f, 0.35f, 0.0f));

  // The hand's origin is its fingertip; it leans in from the lower right like a right hand.
  engine::GameObject* hand = ui::Rect("Hand", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  // The tilt is on the parent, so the pieces below keep plain upright coordinates and turn
  // together about the fingertip.
  hand->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 12.0f));
  HandPiece(hand, "Palm", {22.0f, -128.0f}, {96.0f, 100.0f}, 0.0f);
  HandPiece(hand, "Thumb", {-28.0f, -118.0f}, {28.0f, 66.0f}, 35.0f);
  HandPiece(hand, "Knuckle", {44.0f, -76.0f}, {28.0f, 40.0f}, 0.0f);
  HandPiece(hand, "Knuckle", {68.0f, -86.0f}, {26.0f, 36.0f}, 0.0f);
  // Centred at -48 with a height of 100, the finger ends at +2, which puts its tip on the hand's
  // origin. Made last, it lies over the palm and the knuckles.
  HandPiece(hand, "Finger", {0.0f, -48.0f}, {32.0f, 100.0f}, 0.0f);

  hint->hand = hand;
  hint->pressRing = ring;
  hint->trail = trail;
  return hint;
}

}  // namespace content
