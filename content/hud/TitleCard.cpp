/*
 * Builds one screen canvas with a full-size gradient and a name label over it. Nothing is returned
 * or kept, so the objects live on only in the scene.
 */
#include "content/hud/TitleCard.h"

#include "content/Builders.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"

namespace content {

void BuildTitleCard() {
  engine::GameObject* root = engine::NewUiObject("TitleCard");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->screenMatch = engine::Canvas::ScreenMatch::Expand;
  canvas->referenceFollowsOrientation = true;

  // The level's sky, so that the fight comes in without a flash.
  engine::GameObject* sky = engine::NewUiObject("Sky", root->transform());
  engine::RectOf(sky)->Stretch();
  ui::Picture(sky,
              engine::Sprites::Gradient(glm::vec4(0.78f, 0.87f, 0.96f, 1.0f),
                                        glm::vec4(0.36f, 0.58f, 0.9f, 1.0f)),
              glm::vec4(1.0f));

  // Anchored to the canvas centre and raised 80 units, so the name sits a little above the middle.
  engine::GameObject* name = ui::Rect("Name", root, {0.5f, 0.5f}, {0.0f, 80.0f}, {1000.0f, 300.0f});
  // Label hands back the text component, so the outline colour is set in the same statement.
  ui::Label(name, "VORN", 260.0f, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f), 12.0f)->outlineColor =
      glm::vec4(0.08f, 0.12f, 0.3f, 1.0f);
}

}  // namespace content
