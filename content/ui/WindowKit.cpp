/*
 * Assembles the canvas objects that windows are built from, keeping no state between calls: each
 * call makes new objects under the parent it is given. WindowRoot comes first, Frame hangs a
 * scaled area inside it, and panels, texts, icons and buttons are then placed in the frame's units
 * by anchor, position and size. AdSign relies on the object name that Button gives its text, so it
 * belongs after Button.
 */
#include "content/ui/WindowKit.h"

#include "content/Builders.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScreenLayout.h"
#include "engine/canvas/Sprites.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content::kit {

using engine::GameObject;

// The banner's share of the screen's height, as the HUD reserves it.
constexpr float kBannerShare = 0.08f;

GameObject* WindowRoot(const std::string& name, GameObject* parent, float dim) {
  GameObject* root = engine::NewUiObject(name, parent->transform());
  engine::RectOf(root)->Stretch();
  // The dimmer is the first child, so whatever is added to the window later is drawn over it and
  // gets its presses first.
  GameObject* dimmer = engine::NewUiObject("Dim", root->transform());
  engine::RectOf(dimmer)->Stretch();
  ui::Picture(dimmer, engine::Sprites::White(), glm::vec4(0.02f, 0.03f, 0.06f, dim),
              engine::Image::Type::Simple, true);
  return root;
}

GameObject* Frame(GameObject* window) {
  GameObject* safe = engine::NewUiObject("SafeArea", window->transform());
  engine::RectOf(safe)->Stretch();
  safe->AddComponent<engine::SafeArea>()->reserve = {0.0f, kBannerShare, 0.0f, 0.0f};
  GameObject* frame = engine::NewUiObject("Frame", safe->transform());
  // On the 1920 high reference the banner reserve takes about 154 units and leaves 1766, so a
  // frame 1760 high still fits there without shrinking.
  frame->AddComponent<engine::ScaleToFit>()->size = {1080.0f, 1760.0f};
  return frame;
}

GameObject* PanelIn(GameObject* frame, glm::vec2 size, float y, glm::vec4 color) {
  GameObject* panel = ui::Rect("Panel", frame, {0.5f, 0.5f}, {0.0f, y}, size);
  ui::Picture(panel, engine::Sprites::RoundedPanel(40), color, engine::Image::Type::Sliced, true);
  return panel;
}

GameObject* At(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
               glm::vec2 size) {
  return ui::Rect(name, parent, anchor, position, size);
}

engine::Text* Text(GameObject* parent, const std::string& name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize,
                   glm::vec4 color) {
  GameObject* go = ui::Rect(name, parent, anchor, position, size);
  // The threshold is strict: a font size of 60 still gets 3, while 64 gets 5.
  engine::Text* t = ui::Label(go, text, fontSize, color, fontSize > 60.0f ? 5.0f : 3.0f);
  t->bestFit = true;
  // Text too long for its rectangle may shrink, but to no less than half its size: 100 goes down
  // to 50.
  t->bestFitMinSize = fontSize * 0.5f;
  return t;
}

engine::Image* Icon(GameObject* parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, const engine::Sprite* sprite,
                    glm::vec4 color) {
  GameObject* go = ui::Rect(name, parent, anchor, position, size);
  engine::Image* image = ui::Picture(go, sprite, color);
  // Keeps a sprite that is not square from being stretched to the rectangle.
  image->preserveAspect = true;
  return image;
}

engine::Button* Button(GameObject* parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, glm::vec4 color, const std::string& text,
                       float fontSize, engine::Text** label) {
  GameObject* go = ui::Rect(name, parent, anchor, position, size);
  engine::Image* back =
      ui::Picture(go, engine::Sprites::RoundedPanel(28), color, engine::Image::Type::Sliced, true);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = back;
  // AdSign finds this object by the name "Label"; under another name the text would stay beneath
  // the sign.
  GameObject* textGo = engine::NewUiObject("Label", go->transform());
  engine::RectOf(textGo)->Stretch(16.0f, 0.0f, 16.0f, 0.0f);
  engine::Text* t = ui::Label(textGo, text, fontSize, glm::vec4(1.0f), 3.0f);
  t->bestFit = true;
  t->bestFitMinSize = fontSize * 0.5f;
  if (label) *label = t;
  return button;
}

// The label's left inset is size + 30, the sign's 18 unit offset plus a gap of 12. For a size of
// 110 the sign spans 18 to 128 and the text area starts at 140. Only direct children are searched.
GameObject* AdSign(GameObject* button, float size) {
  GameObject* go = ui::Rect("AdSign", button, {0.0f, 0.5f}, {18.0f, 0.0f}, glm::vec2(size));
  engine::RectOf(go)->SetPivot({0.0f, 0.5f});
  ui::Picture(go, engine::Sprites::Icon(engine::IconShape::AdSign), glm::vec4(1.0f));
  // The label moves over to leave the sign its room.
  for (engine::Transform* child : button->transform()->children())
    if (child->gameObject()->name() == "Label")
      engine::RectOf(child->gameObject())->Stretch(size + 30.0f, 0.0f, 16.0f, 0.0f);
  return go;
}

}  // namespace content::kit
