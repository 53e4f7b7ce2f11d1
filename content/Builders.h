#pragma once

// Small builders that the scene, world and HUD builders share.

#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"

namespace engine {
class GameObject;
class Scene;
struct Sprite;
}  // namespace engine

namespace content {

// An empty object of the scene at a world position: a look point, a wander or death point.
engine::GameObject* Point(engine::Scene& scene, const char* name, glm::vec3 at);

namespace ui {

// A rectangle at an anchor of its parent: pivot on the anchor, position from it.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size);

// A picture on the object; it lets presses through to what lies below unless `raycast`.
engine::Image* Picture(engine::GameObject* go, const engine::Sprite* sprite, glm::vec4 color,
                       engine::Image::Type type = engine::Image::Type::Simple,
                       bool raycast = false);

// One line of bold, outlined text on the object, letting presses through.
engine::Text* Label(engine::GameObject* go, const std::string& text, float size, glm::vec4 color,
                    float outline, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

}  // namespace ui
}  // namespace content
