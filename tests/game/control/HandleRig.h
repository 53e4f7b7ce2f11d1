#pragma once

// A handle on a screen of 1080×1920 pixels, seen by a camera that shows a world width of exactly
// 4 at the depth of the target (5 units in front of it): one pixel of drag is worth
// 4 / 1080 × 1.5 world units.

#include <cmath>

#include <glm/glm.hpp>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "support/TestWorld.h"

namespace vorn_test {

class HandleRig {
 public:
  static constexpr float kWidth = 1080.0f;
  static constexpr float kHeight = 1920.0f;
  static constexpr float kDepth = 5.0f;
  static constexpr float kVisibleWidth = 4.0f;

  explicit HandleRig(TestWorld& world) : tw(world) {
    engine::Screen::SetResolution(static_cast<int>(kWidth), static_cast<int>(kHeight));
    engine::GameObject* cam = tw.New("Camera");
    cam->transform()->SetPosition(glm::vec3(0.0f, 0.0f, -kDepth));
    camera = engine::Camera::AddMain(cam);
    const float aspect = kWidth / kHeight;
    camera->fieldOfView = glm::degrees(2.0f * std::atan(kVisibleWidth * 0.5f / (kDepth * aspect)));
    canvasRoot = engine::NewUiObject("Canvas");
    canvasRoot->AddComponent<engine::Canvas>();
  }
  ~HandleRig() { engine::Screen::SetResolution(540, 960); }

  // A handle on its own canvas (or under `parent`), moving `target`; awake once built.
  game::UI_Vorn_Manipulator* MakeHandle(engine::GameObject* target,
                                        engine::Transform* parent = nullptr) {
    engine::BuildScope scope;
    engine::GameObject* go =
        engine::NewUiObject("Handle", parent ? parent : canvasRoot->transform());
    engine::RectOf(go)->SetSizeDelta(glm::vec2(120.0f));
    auto* image = go->AddComponent<engine::Image>();
    image->color.a = 0.7f;
    auto* handle = go->AddComponent<game::UI_Vorn_Manipulator>();
    handle->mainImage = image;
    handle->fullCircle = engine::Sprites::Circle();
    handle->emptyCircle = engine::Sprites::Ring();
    if (target && !parent) handle->targetGO = target;
    return handle;
  }

  static glm::vec2 ScreenOf(const engine::Transform* t) { return glm::vec2(t->position()); }

  // Presses on the handle and pulls just past the drag threshold, sideways, so that the drag
  // has begun and nothing has moved yet.
  void Grab(const game::UI_Vorn_Manipulator* handle) {
    pointer = ScreenOf(handle->transform());
    tw.PointerDown(pointer);
    tw.Frame();
    Move({0.0f, 12.0f});
  }
  void Move(glm::vec2 by) {
    pointer += by;
    tw.PointerMove(pointer);
    tw.Frame();
  }
  void Release() {
    tw.PointerUp(pointer);
    tw.Frame();
  }

  TestWorld& tw;
  engine::Camera* camera = nullptr;
  engine::GameObject* canvasRoot = nullptr;
  glm::vec2 pointer{0.0f};
};

}  // namespace vorn_test
