/*
 * Injected events wait in one queue inside a shared static state, and BeginFrame replays them in
 * arrival order to update what the getters read. The down and up edges are cleared at the head of
 * that call, so they describe only the batch just applied, while position, held state and fingers
 * carry over. Mouse and finger presses end in the same two helpers and so share one held flag.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

enum class EventType { PointerDown, PointerMove, PointerUp, FingerDown, FingerMove, FingerUp, KeyDown, KeyUp };

struct QueuedEvent {
  EventType type;
  glm::vec2 position{0.0f};
  std::int64_t finger = 0;
  KeyCode key = KeyCode::None;
};

struct InputState {
  glm::vec2 position{0.0f};
  bool held = false;
  bool downThisFrame = false;
  bool upThisFrame = false;
  std::set<std::int64_t> fingers;
  // Kept apart from primaryFinger because 0 can be a real finger id; primaryFinger means something
  // only while this is true.
  bool hasPrimaryFinger = false;
  std::int64_t primaryFinger = 0;
  std::set<int> keysHeld, keysDown, keysUp;
  std::vector<QueuedEvent> queue;
};

InputState& S() {
  static InputState state;
  return state;
}

// The edge needs a change from up to down: a second press while held moves the position but
// reports no new press.
void PointerDownNow(InputState& s, glm::vec2 p) {
  s.position = p;
  if (!s.held) s.downThisFrame = true;
  s.held = true;
}

// Leaves downThisFrame alone, so a press and release in one batch end with both edges true and
// held false.
void PointerUpNow(InputState& s, glm::vec2 p) {
  s.position = p;
  if (s.held) s.upThisFrame = true;
  s.held = false;
}

}  // namespace

glm::vec2 Input::mousePosition() { return S().position; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().downThisFrame; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().upThisFrame; }
int Input::touchCount() { return static_cast<int>(S().fingers.size()); }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKey(KeyCode key) { return S().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp.count(static_cast<int>(key)) > 0; }
bool Input::anyKeyDown() { return !S().keysDown.empty() || S().downThisFrame; }

void Input::InjectPointerMove(glm::vec2 p) { S().queue.push_back({EventType::PointerMove, p}); }
void Input::InjectPointerDown(glm::vec2 p) { S().queue.push_back({EventType::PointerDown, p}); }
void Input::InjectPointerUp(glm::vec2 p) { S().queue.push_back({EventType::PointerUp, p}); }
void Input::InjectFingerDown(std::int64_t id, glm::vec2 p) {
  S().queue.push_back({EventType::FingerDown, p, id});
}
void Input::InjectFingerMove(std::int64_t id, glm::vec2 p) {
  S().queue.push_back({EventType::FingerMove, p, id});
}
void Input::InjectFingerUp(std::int64_t id, glm::vec2 p) {
  S().queue.push_back({EventType::FingerUp, p, id});
}
void Input::InjectKeyDown(KeyCode key) { S().queue.push_back({EventType::KeyDown, {}, 0, key}); }
void Input::InjectKeyUp(KeyCode key) { S().queue.push_back({EventType::KeyUp, {}, 0, key}); }

void Input::BeginFrame() {
  InputState& s = S();
  s.downThisFrame = false;
  s.upThisFrame = false;
  s.keysDown.clear();
  s.keysUp.clear();
  // Taken out of the state before the replay; a moved-from vector has no promised contents, so the
  // clear makes it surely empty.
  auto queue = std::move(s.queue);
  s.queue.clear();
  for (const QueuedEvent& e : queue) {
    switch (e.type) {
      case EventType::PointerDown: PointerDownNow(s, e.position); break;
      case EventType::PointerUp: PointerUpNow(s, e.position); break;
      case EventType::PointerMove: s.position = e.position; break;
      case EventType::FingerDown:
        s.fingers.insert(e.finger);
        // Only the first finger drives the pointer; later ones just count as touches.
        if (!s.hasPrimaryFinger) {
          s.hasPrimaryFinger = true;
          s.primaryFinger = e.finger;
          PointerDownNow(s, e.position);
        }
        break;
      case EventType::FingerMove:
        if (s.hasPrimaryFinger && e.finger == s.primaryFinger) s.position = e.position;
        break;
      case EventType::FingerUp:
        s.fingers.erase(e.finger);
        // No remaining finger is promoted. With 1 and 2 down, lifting 1 releases the pointer,
        // touchCount stays at 1, and moves of 2 are ignored; the next FingerDown becomes primary.
        if (s.hasPrimaryFinger && e.finger == s.primaryFinger) {
          s.hasPrimaryFinger = false;
          PointerUpNow(s, e.position);
        }
        break;
      case EventType::KeyDown: {
        const int k = static_cast<int>(e.key);
        // Tested before the insert below, so a repeated KeyDown for a held key gives no new edge.
        if (!s.keysHeld.count(k)) s.keysDown.insert(k);
        s.keysHeld.insert(k);
        break;
      }
      case EventType::KeyUp: {
        const int k = static_cast<int>(e.key);
        // erase returns how many keys it removed, so releasing a key that was not held reports
        // nothing.
        if (s.keysHeld.erase(k)) s.keysUp.insert(k);
        break;
      }
    }
  }
}

// Held keys and the pointer drop without an up edge.
void Input::Reset() { S() = InputState{}; }

}  // namespace engine
