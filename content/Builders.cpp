/*
 * Creates scene points and canvas elements in one call each: Rect makes and places an object under
 * a parent, and Picture or Label then adds a component to it and returns that component for
 * further changes.
 */
#include "content/Builders.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace content {

engine::GameObject* Point(engine::Scene& scene, const char* name, glm::vec3 at) {
  engine::GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetPosition(at);
  return go;
}

namespace ui {

engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size) {
  engine::GameObject* go = engine::NewUiObject(name, parent->transform());
  engine::RectOf(go)->Place(anchor, position, size);
  return go;
}

engine::Image* Picture(engine::GameObject* go, const engine::Sprite* sprite, glm::vec4 color,
                       engine::Image::Type type, bool raycast) {
  auto* img = go->AddComponent<engine::Image>();
  // Only the pointer is handed over, so the sprite has to outlive the image that shows it.
  img->sprite = sprite;
  img->color = color;
  img->type = type;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* Label(engine::GameObject* go, const std::string& text, float size, glm::vec4 color,
                    float outline, engine::TextAnchor alignment) {
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = engine::FontStyle::Bold;
  t->alignment = alignment;
  // With wrapping off, text wider than its rectangle is not broken into further lines.
  t->wrap = false;
  t->color = color;
  t->outlineWidth = outline;
  t->raycastTarget = false;
  return t;
}

}  // namespace ui
}  // namespace content
