#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Button;
class Graphic;

// What a pointer event handler is told. Positions are screen pixels, origin bottom left.
struct PointerEventData {
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // since the previous frame
  glm::vec2 pressPosition{0.0f};
  int button = 0;
  bool dragging = false;
  // False once a drag has begun: releasing then is not a click.
  bool eligibleForClick = false;
  int clickCount = 0;
  // The object under the pointer now, at position: found when asked, since a drag moves the
  // pointer every frame and its handlers seldom ask.
  GameObject* currentRaycast() const;
  // The objects under the press, and those that took the press and the drag.
  Ref<GameObject> pointerPressRaycast;
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
};

// Components that want pointer events implement these. Events go to the topmost element under
// the pointer that catches it, or the nearest parent of it with a handler for that event.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Sent on release over the object that took the press, when no drag began in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent once the pointer has moved beyond the drag threshold from where it was pressed.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
// Sent in every frame the pointer moves while dragging (and with the begin-drag frame).
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Delivers the primary pointer's presses, moves and releases to the canvases' elements, in the
// frame's pointer step. Made on first use by any canvas; one per world.
class EventSystem : public WorldSystem {
 public:
  // Pixels the pointer must move from its press before a drag begins.
  float pixelDragThreshold = 10.0f;
  // Every button's click, heard before the button's own listeners (the game's click sound).
  Event<Button&> buttonClicked;

  static EventSystem* current();

  int order() const override { return 900; }
  void DeliverPointerEvents() override;

  // The topmost element catching the pointer at a screen point, or null.
  GameObject* Raycast(glm::vec2 screen) const;
  bool IsPointerOverGameObject() const;
  // The press in progress, if any.
  const PointerEventData& pointer() const { return data_; }

 private:
  void Press(glm::vec2 pos);
  void MoveAndDrag(glm::vec2 pos);
  void Release(glm::vec2 pos);
  void Reset();

  PointerEventData data_;
  bool pressing_ = false;
  glm::vec2 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
};

}  // namespace engine
