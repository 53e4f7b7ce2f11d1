#include "engine/core/Input.h"

#include <algorithm>

namespace engine {
namespace {

using EventType = InputSystem::EventType;

// Reads: the current world's state if it has one.
const InputSystem* Read() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<InputSystem>() : nullptr;
}

void Queue(InputSystem::QueuedEvent e) {
  if (World* w = World::CurrentOrNull()) w->System<InputSystem>().queue.push_back(e);
}

}  // namespace

glm::vec2 Input::mousePosition() {
  const InputSystem* s = Read();
  return s ? s->position : glm::vec2(0.0f);
}
bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->downThisFrame;
}
bool Input::GetMouseButton(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->held;
}
bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = Read();
  return s && button == 0 && s->upThisFrame;
}
int Input::touchCount() {
  const InputSystem* s = Read();
  return s ? static_cast<int>(s->fingers.size()) : 0;
}
bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->keysDown.count(static_cast<int>(key)) > 0;
}
bool Input::GetKey(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->keysHeld.count(static_cast<int>(key)) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = Read();
  return s && s->keysUp.count(static_cast<int>(key)) > 0;
}
bool Input::anyKeyDown() {
  const InputSystem* s = Read();
  return s && (!s->keysDown.empty() || s->downThisFrame);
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
  if (InputSystem* s = w ? w->GetSystem<InputSystem>() : nullptr) {
    s->position = glm::vec2(0.0f);
    s->held = s->downThisFrame = s->upThisFrame = false;
    s->fingers.clear();
    s->hasPrimaryFinger = false;
    s->primaryFinger = 0;
    s->keysHeld.clear();
    s->keysDown.clear();
    s->keysUp.clear();
    s->queue.clear();
  }
}

void InputSystem::PointerDownNow(glm::vec2 p) {
  position = p;
  if (!held) downThisFrame = true;
  held = true;
}

void InputSystem::PointerUpNow(glm::vec2 p) {
  position = p;
  if (held) upThisFrame = true;
  held = false;
}

void InputSystem::BeginFrame() {
  downThisFrame = false;
  upThisFrame = false;
  keysDown.clear();
  keysUp.clear();
  auto events = std::move(queue);
  queue.clear();
  for (const QueuedEvent& e : events) {
    switch (e.type) {
      case EventType::PointerDown:
        PointerDownNow(e.position);
        break;
      case EventType::PointerUp:
        PointerUpNow(e.position);
        break;
      case EventType::PointerMove:
        position = e.position;
        break;
      case EventType::FingerDown:
        fingers.insert(e.finger);
        // Only the first finger drives the pointer; later ones just count as touches.
        if (!hasPrimaryFinger) {
          hasPrimaryFinger = true;
          primaryFinger = e.finger;
          PointerDownNow(e.position);
        }
        break;
      case EventType::FingerMove:
        if (hasPrimaryFinger && e.finger == primaryFinger) position = e.position;
        break;
      case EventType::FingerUp:
        fingers.erase(e.finger);
        if (hasPrimaryFinger && e.finger == primaryFinger) {
          hasPrimaryFinger = false;
          PointerUpNow(e.position);
        }
        break;
      case EventType::KeyDown: {
        const int k = static_cast<int>(e.key);
        if (!keysHeld.count(k)) keysDown.insert(k);
        keysHeld.insert(k);
        break;
      }
      case EventType::KeyUp: {
        const int k = static_cast<int>(e.key);
        if (keysHeld.erase(k)) keysUp.insert(k);
        break;
      }
    }
  }
}

}  // namespace engine
