#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"

namespace engine {

// Keys by their lower-case character where they have one ('a', '1', ' '), else the values below.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Delete = 127,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Right = 275,
  Left = 276,
  Down = 274,
  Up = 273,
};
constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(c);
}

// The primary pointer and the keyboard, as the game reads them during a frame. Positions are in
// screen pixels with the origin at the bottom left and y up.
//
// Backends (SDL, tests, the autoplay pilot) inject events at any time; they are queued and take
// effect at the start of the next frame, so "pressed this frame" is true for exactly one frame.
// A press and a release injected for the same frame are both seen in that frame.
//
// The state belongs to the current world (its InputSystem), so that a nested world never sees the
// outer one's pointer. With no world, reads give nothing pressed and injections are dropped.
class Input {
 public:
  static glm::vec2 mousePosition();
  // Primary pointer: button 0 is the left mouse button or the first finger.
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static int touchCount();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // --- injection
  static void InjectPointerMove(glm::vec2 screenPos);
  static void InjectPointerDown(glm::vec2 screenPos);
  static void InjectPointerUp(glm::vec2 screenPos);
  // Fingers by id: the first finger down becomes the primary pointer until it lifts; other
  // fingers only count towards touchCount.
  static void InjectFingerDown(std::int64_t fingerId, glm::vec2 screenPos);
  static void InjectFingerMove(std::int64_t fingerId, glm::vec2 screenPos);
  static void InjectFingerUp(std::int64_t fingerId, glm::vec2 screenPos);
  static void InjectKeyDown(KeyCode key);
  static void InjectKeyUp(KeyCode key);

  // Forgets the current world's state and queued events.
  static void Reset();
};

// The input state of one world. Made on first use; at the start of every frame (the first of the
// systems' frame-start hooks) it applies the events queued since the last one.
class InputSystem : public WorldSystem {
 public:
  static constexpr int kOrder = -1000;
  int order() const override { return kOrder; }
  void BeginFrame() override;

  enum class EventType {
    PointerDown,
    PointerMove,
    PointerUp,
    FingerDown,
    FingerMove,
    FingerUp,
    KeyDown,
    KeyUp
  };
  struct QueuedEvent {
    EventType type;
    glm::vec2 position{0.0f};
    std::int64_t finger = 0;
    KeyCode key = KeyCode::None;
  };

  struct State {
    glm::vec2 position{0.0f};
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    std::set<std::int64_t> fingers;
    bool hasPrimaryFinger = false;
    std::int64_t primaryFinger = 0;
    std::set<int> keysHeld, keysDown, keysUp;
    std::vector<QueuedEvent> queue;
  };
  State state;

 private:
  void PointerDownNow(glm::vec2 p);
  void PointerUpNow(glm::vec2 p);
};

}  // namespace engine
