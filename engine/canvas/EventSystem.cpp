#include "engine/canvas/EventSystem.h"

#include <utility>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"

namespace engine {
namespace {

template <class H>
std::vector<std::pair<Ref<Component>, H*>> HandlersOn(GameObject* obj) {
  std::vector<std::pair<Ref<Component>, H*>> out;
  if (!obj || !obj->activeInHierarchy()) return out;
  for (auto& c : obj->components()) {
    if (c->pendingDestroy() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.emplace_back(Ref<Component>(c.get()), h);
  }
  return out;
}

// The hit object or the nearest parent with a live handler of that kind.
template <class H>
GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}

// Calls every live handler of that kind on the object; handlers may destroy or hide things, so
// callers hold what they use afterwards by reference.
template <class H, class Fn>
void Execute(GameObject* obj, Fn&& fn) {
  for (auto& [ref, h] : HandlersOn<H>(obj))
    if (ref && ref->isActiveAndEnabled()) fn(*h);
}

}  // namespace

GameObject* PointerEventData::currentRaycast() const {
  EventSystem* events = EventSystem::current();
  return events ? events->Raycast(position) : nullptr;
}

EventSystem* EventSystem::current() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<EventSystem>() : nullptr;
}

GameObject* EventSystem::Raycast(glm::vec2 screen) const {
  World* w = World::CurrentOrNull();
  CanvasSystem* cs = w ? w->GetSystem<CanvasSystem>() : nullptr;
  if (!cs) return nullptr;
  Graphic* hit = cs->RaycastTop(screen);
  return hit ? hit->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  return Raycast(Input::mousePosition()) != nullptr;
}

void EventSystem::DeliverPointerEvents() {
  // A drawn frame lays out before drawing: here the layout is for the pointer, and without
  // graphics also for what reads placements after the frame. A frame where the pointer does
  // nothing lays out here only for a screen built earlier, or, without graphics, when the screen
  // changed size or objects changed parents since the last layout.
  if (World* w = World::CurrentOrNull()) {
    if (CanvasSystem* cs = w->GetSystem<CanvasSystem>()) {
      const bool pointerBusy =
          pressing_ || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
      const bool stale =
          Application::graphicsAvailable() ? cs->layoutTargetsAdded() : cs->layoutMayHaveMoved();
      if (pointerBusy || stale) cs->UpdateLayout();
    }
  }

  const glm::vec2 pos = Input::mousePosition();
  const glm::vec2 delta = hasLastPosition_ ? pos - lastPosition_ : glm::vec2(0.0f);
  lastPosition_ = pos;
  hasLastPosition_ = true;
  data_.delta = delta;

  const bool held = Input::GetMouseButton(0);
  // Released and pressed again within one frame: finish the old press first.
  if (pressing_ && Input::GetMouseButtonUp(0) && held) Release(pos);
  if (Input::GetMouseButtonDown(0) && !pressing_) {
    const glm::vec2 down = Input::pointerDownPosition();
    Press(down);
    data_.delta = pos - down;
  }
  if (pressing_) MoveAndDrag(pos);
  if (pressing_ && !held) Release(pos);
}

void EventSystem::Reset() {
  const int clicks = data_.clickCount;
  data_ = PointerEventData{};
  data_.clickCount = clicks;
  pressing_ = false;
}

void EventSystem::Press(glm::vec2 pos) {
  Reset();
  pressing_ = true;
  data_.position = pos;
  data_.pressPosition = pos;
  data_.eligibleForClick = true;
  GameObject* hit = Raycast(pos);
  data_.pointerPressRaycast = hit;
  if (!hit) return;
  // Found before the down handlers run: they may rearrange the hierarchy, or destroy either.
  const Ref<GameObject> down = FindHandler<IPointerDownHandler>(hit);
  const Ref<GameObject> drag = FindHandler<IDragHandler>(hit);
  if (down) {
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    data_.pointerPress = down;
  } else {
    data_.pointerPress = FindHandler<IPointerClickHandler>(hit);
  }
  data_.pointerDrag = drag;
}

void EventSystem::MoveAndDrag(glm::vec2 pos) {
  data_.position = pos;
  const Ref<GameObject> drag = data_.pointerDrag;
  if (!drag) return;
  bool moved = data_.delta != glm::vec2(0.0f);
  if (!data_.dragging) {
    const glm::vec2 d = pos - data_.pressPosition;
    if (glm::dot(d, d) < pixelDragThreshold * pixelDragThreshold) return;
    data_.dragging = true;
    data_.eligibleForClick = false;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    // A press taken by something else (a button inside a dragged panel) ends here.
    if (GameObject* press = data_.pointerPress.get(); press && press != drag.get()) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.pointerPress = nullptr;
    }
    moved = true;
  }
  if (moved && data_.pointerDrag) {
    Execute<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
  }
}

void EventSystem::Release(glm::vec2 pos) {
  data_.position = pos;
  // Held from before the up handlers: they may destroy what is under the pointer.
  const Ref<GameObject> under = Raycast(pos);
  if (GameObject* press = data_.pointerPress.get()) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    GameObject* current = under.get();
    GameObject* clickTarget = current ? FindHandler<IPointerClickHandler>(current) : nullptr;
    if (data_.eligibleForClick && data_.pointerPress && clickTarget == data_.pointerPress.get()) {
      ++data_.clickCount;
      Execute<IPointerClickHandler>(clickTarget,
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
  }
  if (data_.dragging && data_.pointerDrag)
    Execute<IEndDragHandler>(data_.pointerDrag.get(),
                             [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  Reset();
}

}  // namespace engine
