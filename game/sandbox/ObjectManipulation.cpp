#include "game/sandbox/ObjectManipulation.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Prefab.h"
#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/sandbox/DollController.h"
#include "game/sandbox/TestRecordingUI.h"
#include "game/sandbox/knobFollowObject.h"

namespace game {

void ObjectManipulation::UpdateRatios() {
  if (!Canvas || engine::Screen::width() <= 0 || engine::Screen::height() <= 0) return;
  const glm::vec2 size = Canvas->size();
  cswratio = size.x / static_cast<float>(engine::Screen::width());
  cshratio = size.y / static_cast<float>(engine::Screen::height());
}

void ObjectManipulation::Start() {
  UpdateRatios();
  for (const ManipulativeObject& m : Manipulatable) {
    owners_.push_back(m.Object ? m.Object->GetComponentInParent<DollController>() : nullptr);
    engine::GameObject* knob =
        KnobPrefab && Canvas ? engine::Instantiate(KnobPrefab, Canvas.get()) : nullptr;
    Knobs.push_back(knob ? engine::RectOf(knob) : nullptr);
    if (!knob) continue;
    if (auto* follow = knob->GetComponent<knobFollowObject>()) follow->Target = m.Object;
  }
  HideKnockedOutKnobs();
}

void ObjectManipulation::OnEnable() {
  ShowKnobs(true);
}
void ObjectManipulation::OnDisable() {
  ShowKnobs(false);
  // A drag does not outlive the control: what the finger does while it is off is not seen, so
  // a lift would reach the next recording as its end, and a held pointer would move the object
  // by the whole way it went meanwhile. The next press grabs anew.
  currentmanipulation = -1;
  touching = false;
  deltaPos = glm::vec3(0.0f);
}

void ObjectManipulation::ShowKnobs(bool shown) {
  for (size_t i = 0; i < Knobs.size(); ++i)
    if (Knobs[i]) Knobs[i]->gameObject()->SetActive(shown && !KnockedOut(i));
}

bool ObjectManipulation::KnockedOut(size_t i) const {
  return i < owners_.size() && owners_[i] && !owners_[i]->enabled();
}

void ObjectManipulation::HideKnockedOutKnobs() {
  for (size_t i = 0; i < Knobs.size(); ++i) {
    if (!Knobs[i] || !KnockedOut(i)) continue;
    if (Knobs[i]->gameObject()->activeSelf()) Knobs[i]->gameObject()->SetActive(false);
    if (currentmanipulation == static_cast<int>(i)) {
      currentmanipulation = -1;
      touching = false;
    }
  }
}

int ObjectManipulation::PickKnob(glm::vec2 canvasPoint) const {
  int picked = -1;
  float best = 0.0f;
  for (size_t i = 0; i < Knobs.size(); ++i) {
    const engine::RectTransform* k = Knobs[i].get();
    if (!k || !k->gameObject()->activeSelf()) continue;
    const float d = glm::length(k->anchoredPosition() - canvasPoint);
    if (d >= kMaxPickDistance || d >= 2.0f * k->size().x) continue;
    // Strictly nearer only: on a tie the earlier knob stays.
    if (picked < 0 || d < best) {
      picked = static_cast<int>(i);
      best = d;
    }
  }
  return picked;
}

void ObjectManipulation::FixedUpdate() {
  // Anew each step: a desktop window can be resized at any time.
  UpdateRatios();
  HideKnockedOutKnobs();
  if (engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0) {
    const glm::vec2 p = engine::Input::mousePosition();
    if (!touching) currentmanipulation = PickKnob({p.x * cswratio, p.y * cshratio});
    if (currentmanipulation >= 0) Drag(p);
  } else {
    if (touching && DemoRecorder) DemoRecorder->EndRec();
    currentmanipulation = -1;
    touching = false;
  }
  if (OnKnob && OffKnob) {
    for (size_t i = 0; i < Knobs.size(); ++i) {
      engine::Image* image =
          Knobs[i] ? Knobs[i]->gameObject()->GetComponent<engine::Image>() : nullptr;
      if (image) image->sprite = static_cast<int>(i) == currentmanipulation ? OnKnob : OffKnob;
    }
  }
}

void ObjectManipulation::Drag(glm::vec2 pointer) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || currentmanipulation >= static_cast<int>(Manipulatable.size())) return;
  const engine::Ray ray = cam->ScreenPointToRay(pointer);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(ray.origin, ray.direction, &hit, kRayLength, RaycastPlaneLayer)) {
    if (!touching) {
      touching = true;
      lastRayPos = hit.point;
    }
    deltaPos = hit.point - lastRayPos;
    lastRayPos = hit.point;
  } else {
    // The last hit stays: the next one moves the object by the whole way since.
    deltaPos = glm::vec3(0.0f);
  }
  const ManipulativeObject& m = Manipulatable[static_cast<size_t>(currentmanipulation)];
  if (!m.Object) return;
  engine::Transform* t = m.Object->transform();
  t->SetPosition(t->position() + deltaPos);
  if (m.useDistanceConstraint && m.DistanceObject) {
    const glm::vec3 centre = m.DistanceObject->transform()->position();
    const glm::vec3 away = t->position() - centre;
    const float d = glm::length(away);
    if (d > m.DistanceLimit) t->SetPosition(centre + away / d * m.DistanceLimit);
  }
}

}  // namespace game
