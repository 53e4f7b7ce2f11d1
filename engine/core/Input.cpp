/*
 * Static calls read or queue input for the current world, and InputSystem::BeginFrame turns the
 * queue into state. Injecting only appends an event; the pointer, finger and key fields change
 * when BeginFrame replays the queue in order, or when Reset wipes them. Mouse and finger events
 * end in the same PointerDownNow and PointerUpNow, so the game reads one pointer whatever the
 * device.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {
namespace {

using EventType = InputSystem::EventType;

// Reads: the current world's state if it has one.
const InputSystem* Read() {
  // The result can be null, so every reader tests it and falls back to zero or false.
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<InputSystem>() : nullptr;
}

void Queue(InputSystem::QueuedEvent e) {
  if (World* w = World::CurrentOrNull()) w->System<InputSystem>().state.queue.push_back(e);
}

}  // namespace

glm::vec2 Input::mousePosition() {
  const InputSystem* s = Read();
  return s ? s->state.position : glm::vec2(0.0f);
}
bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->state.downThisFrame;
}
bool Input::GetMouseButton(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->state.held;
}
bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->state.upThisFrame;
}
int Input::touchCount() {
  const InputSystem* s = Read();
  return s ? static_cast<int>(s->state.fingers.size()) : 0;
}
bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->state.keysDown.count(static_cast<int>(key)) > 0;
}
bool Input::GetKey(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->state.keysHeld.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->state.keysUp.count(static_cast<int>(key)) > 0;
}
bool Input::anyKeyDown() {
  const InputSystem* s = Read();
  // A pointer press counts as a key here, so a click or first touch also answers "press any key".
  return s && (!s->state.keysDown.empty() || s->state.downThisFrame);
}

void Input::InjectPointerMove(glm::vec2 p) {
  Queue({EventType::PointerMove, p});
}
void Input::InjectPointerDown(glm::vec2 p) {
  Queue({EventType::PointerDown, p});
}
void Input::InjectPointerUp(glm::vec2 p) {
  Queue({EventType::PointerUp, p});
}
void Input::InjectFingerDown(std::int64_t id, glm::vec2 p) {
  Queue({EventType::FingerDown, p, id});
}
void Input::InjectFingerMove(std::int64_t id, glm::vec2 p) {
  Queue({EventType::FingerMove, p, id});
}
void Input::InjectFingerUp(std::int64_t id, glm::vec2 p) {
  Queue({EventType::FingerUp, p, id});
}
void Input::InjectKeyDown(KeyCode key) {
  Queue({EventType::KeyDown, {}, 0, key});
}
void Input::InjectKeyUp(KeyCode key) {
  Queue({EventType::KeyUp, {}, 0, key});
}

void Input::Reset() {
  World* w = World::CurrentOrNull();
  // A fresh State drops held keys and fingers without setting upThisFrame or keysUp, so no release
  // is seen for them.
  if (InputSystem* s = w ? w->GetSystem<InputSystem>() : nullptr) s->state = {};
}

void InputSystem::PointerDownNow(glm::vec2 p) {
  state.position = p;
  // Tested before held is set: a second press while held moves the pointer but is not a new press.
  if (!state.held) state.downThisFrame = true;
  state.held = true;
}

void InputSystem::PointerUpNow(glm::vec2 p) {
  state.position = p;
  // A release with no press before it only moves the pointer.
  if (state.held) state.upThisFrame = true;
  state.held = false;
}

void InputSystem::BeginFrame() {
  // Only the one-frame marks are cleared; held, keysHeld and fingers carry over until a release
  // event.
  state.downThisFrame = false;
  state.upThisFrame = false;
  state.keysDown.clear();
  state.keysUp.clear();
  auto events = std::move(state.queue);
  // A moved-from vector has unspecified contents, so it is cleared explicitly to keep old events
  // from replaying.
  state.queue.clear();
  for (const QueuedEvent& e : events) {
    switch (e.type) {
      case EventType::PointerDown:
        PointerDownNow(e.position);
        break;
      case EventType::PointerUp:
        PointerUpNow(e.position);
        break;
      case EventType::PointerMove:
        state.position = e.position;
        break;
      case EventType::FingerDown:
        state.fingers.insert(e.finger);
        // Only the first finger drives the pointer; later ones just count as touches.
        if (!state.hasPrimaryFinger) {
          state.hasPrimaryFinger = true;
          state.primaryFinger = e.finger;
          PointerDownNow(e.position);
        }
        break;
      case EventType::FingerMove:
        if (state.hasPrimaryFinger && e.finger == state.primaryFinger) state.position = e.position;
        break;
      case EventType::FingerUp:
        state.fingers.erase(e.finger);
        if (state.hasPrimaryFinger && e.finger == state.primaryFinger) {
          // Fingers still down are not promoted: with 1 and 2 down, lifting 1 releases the
          // pointer, and moves of 2 stay ignored. The next FingerDown event becomes primary.
          state.hasPrimaryFinger = false;
          PointerUpNow(e.position);
        }
        break;
      case EventType::KeyDown: {
        const int k = static_cast<int>(e.key);
        // Auto-repeat sends KeyDown again while the key is held; checking keysHeld first keeps
        // keysDown to the first one.
        if (!state.keysHeld.count(k)) state.keysDown.insert(k);
        state.keysHeld.insert(k);
        break;
      }
      case EventType::KeyUp: {
        const int k = static_cast<int>(e.key);
        // erase returns 0 for a key that was not held, so a stray release is ignored.
        if (state.keysHeld.erase(k)) state.keysUp.insert(k);
        break;
      }
    }
  }
}

}  // namespace engine
