#include "game/sandbox/knobFollowObject.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace game {

void knobFollowObject::Start() {
  rect_ = engine::RectOf(this);
}

void knobFollowObject::OnBeforeRender() {
  engine::Camera* cam = engine::Camera::main();
  if (!rect_ || !Target || !cam) return;
  // The parent's size is read every frame: a desktop window can be resized at any time.
  const engine::Transform* parent = transform()->parent();
  const engine::RectTransform* p = parent ? engine::RectOf(parent->gameObject()) : nullptr;
  if (p) parentSize_ = p->size();
  const glm::vec3 s = cam->WorldToScreenPoint(Target->transform()->position());
  rect_->SetAnchoredPosition({s.x / static_cast<float>(engine::Screen::width()) * parentSize_.x,
                              s.y / static_cast<float>(engine::Screen::height()) * parentSize_.y});
}

}  // namespace game
