#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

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
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Right = 275, Left = 276, Down = 274, Up = 273,
};
constexpr KeyCode Key(char c) { return static_cast<KeyCode>(c); }

// The primary pointer and the keyboard, as the game reads them during a frame. Positions are in
// screen pixels with the origin at the bottom left and y up.
//
// Backends (SDL, tests, the autoplay pilot) inject events at any time; they are queued and take
// effect at the start of the next frame, so "pressed this frame" is true for exactly one frame.
// A press and a release injected for the same frame are both seen in that frame.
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

  // Applies the queued events; the input system calls it at the start of every frame.
  static void BeginFrame();
  // Forgets all state and queued events.
  static void Reset();
};

}  // namespace engine
