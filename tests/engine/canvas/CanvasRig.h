#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Screen.h"
#include "support/TestWorld.h"

namespace vorn_test {

// A headless world with one root canvas over a screen of the reference size (one canvas unit
// per pixel unless a test changes the screen), and helpers to place boxes on it.
class CanvasRig {
 public:
  explicit CanvasRig(int width = 1080, int height = 1920) {
    engine::Screen::SetResolution(width, height);
    root = engine::NewUiObject("Canvas");
    canvas = root->AddComponent<engine::Canvas>();
    rootRect = engine::RectOf(root);
  }
  ~CanvasRig() { engine::Screen::SetResolution(540, 960); }

  // A box with an image, centred at a point of its parent given in canvas units from the
  // parent's lower left corner.
  engine::GameObject* Box(std::string name, glm::vec2 centre, glm::vec2 size,
                          engine::Transform* parent = nullptr) {
    engine::GameObject* go =
        engine::NewUiObject(std::move(name), parent ? parent : root->transform());
    engine::RectOf(go)->Place(glm::vec2(0.0f), centre, size);
    engine::RectOf(go)->SetPivot(glm::vec2(0.5f));
    engine::RectOf(go)->SetAnchoredPosition(centre);
    go->AddComponent<engine::Image>();
    return go;
  }

  void Tap(glm::vec2 p) {
    tw.PointerDown(p);
    tw.PointerUp(p);
    tw.Frame();
  }

  TestWorld tw;
  engine::GameObject* root = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* rootRect = nullptr;
};

// Records the pointer events a component receives as "<name>.<event>".
class EventLog : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  std::vector<std::string>* out = nullptr;
  std::vector<glm::vec2> dragDeltas;
  std::vector<std::string> dragOver;  // what is under the pointer at each drag, "" for nothing
  void Add(const char* e) {
    if (out) out->push_back(gameObject()->name() + "." + e);
  }
  void OnPointerDown(engine::PointerEventData&) override { Add("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Add("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Add("click"); }
  void OnBeginDrag(engine::PointerEventData&) override { Add("begin"); }
  void OnDrag(engine::PointerEventData& e) override {
    Add("drag");
    dragDeltas.push_back(e.delta);
    engine::GameObject* under = e.currentRaycast();
    dragOver.push_back(under ? under->name() : "");
  }
  void OnEndDrag(engine::PointerEventData&) override { Add("end"); }
};

}  // namespace vorn_test
