#include "game/control/UI_Vorn_Manipulator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Joystick.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {

// A drag across the whole screen moves the target by this many visible world widths.
constexpr float kDragGain = 1.5f;

glm::vec3 PointerPosition() {
  const glm::vec2 m = engine::Input::mousePosition();
  return {m.x, m.y, 0.0f};
}

}  // namespace

void UI_Vorn_Manipulator::Awake() {
  if (!targetGO) {
    if (engine::Transform* parent = transform()->parent()) targetGO = parent->gameObject();
  }
  if (mainImage) {
    mainImage->sprite = emptyCircle;
    old_alpha = mainImage->color.a;
  }
}

void UI_Vorn_Manipulator::Start() {
  camera = engine::Camera::main();
  screenWidth = static_cast<float>(engine::Screen::width());
  screenHeight = static_cast<float>(engine::Screen::height());

  if (camera && targetGO) {
    const glm::vec3 t = targetGO->transform()->position();
    const glm::vec3 c = camera->transform()->position();
    const float d = glm::length(t - glm::vec3(t.x, t.y, c.z));
    w_width = glm::distance(camera->ViewportToWorldPoint({0.0f, 0.5f, d}),
                            camera->ViewportToWorldPoint({1.0f, 0.5f, d}));
    w_height = glm::distance(camera->ViewportToWorldPoint({0.5f, 0.0f, d}),
                             camera->ViewportToWorldPoint({0.5f, 1.0f, d}));
  }

  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance()) {
    if (director->HideManipulators) {
      // Still touchable; it shows itself once pressed.
      if (auto* own = GetComponent<engine::Image>()) own->color.a = 0.0f;
    }
    if (director->WidgetsContainer) {
      transform()->SetParent(director->WidgetsContainer->transform());
      transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      transform()->SetLocalScale(glm::vec3(1.0f));
    }
    director->widgets.push_back(this);
    boneGO = director->GetBone(targetGO.get());
    if (!boneGO || !director->FollowToBone) boneGO = targetGO;
  } else {
    // No director to name the limb: the handle sits on the target it moves.
    boneGO = targetGO;
  }

  PlaceOnFollowed();
  if (!targetGO) return;
  startPosition = transform()->position();
  StartPosTargetGO = targetGO->transform()->position();
  pixelControlDepthLine = screenWidth * percentScreenControlDepth;
}

void UI_Vorn_Manipulator::OnBeforeRender() {
  if (follow) PlaceOnFollowed();
}

void UI_Vorn_Manipulator::PlaceOnFollowed() {
  if (!targetGO) {
    engine::Destroy(this);
    return;
  }
  if (!camera) camera = engine::Camera::main();
  if (!camera) return;
  const engine::GameObject* followed = boneGO ? boneGO.get() : targetGO.get();
  const glm::vec3 screen = camera->WorldToScreenPoint(followed->transform()->position() + offset);
  const glm::vec3 at(screen.x, screen.y, 0.0f);
  if (transform()->position() != at) transform()->SetPosition(at);
}

void UI_Vorn_Manipulator::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
  follow = false;
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance())
    if (director->joystick) director->joystick->currentManipulator = this;
  old_pos = PointerPosition();
  old_depth = startPosition.y;
}

void UI_Vorn_Manipulator::OnDrag(engine::PointerEventData& /*eventData*/) {
  const glm::vec3 m = PointerPosition();
  if (targetGO && screenWidth > 0.0f && screenHeight > 0.0f) {
    engine::Transform* target = targetGO->transform();
    float dx = m.x - old_pos.x;
    if (inverted) dx = -dx;
    // Each axis is tried on its own; a step that would leave the range is dropped whole, so the
    // target stops short of the limit rather than sticking to it.
    glm::vec3 p = target->position();
    const float stepX = w_width * dx / screenWidth * kDragGain;
    if (std::abs(p.x + stepX - StartPosTargetGO.x) <= MaxWidth) p.x += stepX;
    const float dy = m.y - old_pos.y;
    const float stepY = w_height * dy / screenHeight * kDragGain;
    if (std::abs(p.y + stepY - StartPosTargetGO.y) <= MaxHeight) p.y += stepY;
    if (p != target->position()) target->SetPosition(p);
  }
  PlaceOnFollowed();
  old_pos = m;
}

void UI_Vorn_Manipulator::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  HandTargetBack();
}

void UI_Vorn_Manipulator::HandTargetBack() {
  follow = true;
  UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance();
  if (!director || !targetGO) return;
  // Only the fighter that owns the target takes it back to its rest point.
  if (director->playerDollController)
    director->playerDollController->ResetPositionBone(targetGO.get());
  if (Vorn_DollController* enemy = director->enemyDollController())
    enemy->ResetPositionBone(targetGO.get());
}

void UI_Vorn_Manipulator::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  pressed_ = true;
  SetLook(fullCircle, alphaFullCircle);
}

void UI_Vorn_Manipulator::OnDisable() {
  // Only a handle let go in the middle of a press or a drag changes: one that was merely
  // switched off (the widget container starts so) keeps its look, hidden ones stay hidden.
  if (pressed_) {
    pressed_ = false;
    SetLook(emptyCircle, old_alpha);
  }
  if (!follow) HandTargetBack();
}

void UI_Vorn_Manipulator::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  pressed_ = false;
  SetLook(emptyCircle, old_alpha);
}

void UI_Vorn_Manipulator::SetLook(const engine::Sprite* sprite, float alpha) {
  if (!mainImage) return;
  mainImage->sprite = sprite;
  mainImage->color.a = alpha;
}

}  // namespace game
