/*
 * Drags sandbox knobs toward chosen scene objects with injected pointer input. Begin picks a knob
 * and an end point and presses; Update then waits for the grab, swings the pointer in a straight
 * line, holds and calls Release. Losing the control at any point of the drag also goes through
 * Release, so the pointer does not stay down.
 */
#include "game/pilot/SandboxPilot.h"

#include <algorithm>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/sandbox/ObjectManipulation.h"

namespace game {

ObjectManipulation* SandboxPilot::ActiveControl() const {
  for (const auto& c : controls)
    if (c && c->isActiveAndEnabled() && c->started()) return c;
  return nullptr;
}

// Checks everything it needs before pressing, so on false no pointer is down and Update tries
// again after 0.2 s. An empty knobs list allows every knob.
bool SandboxPilot::Begin(ObjectManipulation* control) {
  engine::Camera* cam = engine::Camera::main();
  std::vector<int> usable;
  for (size_t i = 0; i < control->Knobs.size(); ++i) {
    const bool allowed =
        knobs.empty() || std::find(knobs.begin(), knobs.end(), static_cast<int>(i)) != knobs.end();
    if (allowed && control->Knobs[i] && control->Knobs[i]->gameObject()->activeInHierarchy())
      usable.push_back(static_cast<int>(i));
  }
  std::vector<engine::GameObject*> targets;
  for (const auto& a : aims)
    if (a) targets.push_back(a);
  if (!cam || usable.empty() || targets.empty() || control->cswratio <= 0.0f ||
      control->cshratio <= 0.0f)
    return false;
  const int knob =
      usable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(usable.size())))];
  const glm::vec2 at = control->Knobs[static_cast<size_t>(knob)]->anchoredPosition();
  // Dividing by the ratios turns the knob's anchored position into pointer pixels: 300 at a ratio
  // of 1.5 gives 200. That is why ratios of zero or less are turned away above.
  pointer_ = {at.x / control->cswratio, at.y / control->cshratio};
  engine::GameObject* aim =
      targets[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targets.size())))];
  const glm::vec2 goal(cam->WorldToScreenPoint(aim->transform()->position()));
  // A factor above 1 carries the drag past the goal: from 100 toward 300, a factor of 1.5 ends at
  // 400.
  end_ = pointer_ + (goal - pointer_) * engine::Random::Range(minFollowThrough, maxFollowThrough);
  speed_ = engine::Random::Range(minSpeed, maxSpeed) * static_cast<float>(engine::Screen::height());
  control_ = control;
  engine::Input::InjectPointerDown(pointer_);
  return true;
}

void SandboxPilot::Release() {
  engine::Input::InjectPointerUp(pointer_);
  phase_ = Phase::Waiting;
  pauseLeft_ = engine::Random::Range(minPause, maxPause);
  control_.reset();
}

void SandboxPilot::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  // A control switched off under the pointer (the recording ended) ends the drag.
  if (phase_ != Phase::Waiting && (!control_ || !control_->isActiveAndEnabled())) {
    Release();
    return;
  }
  switch (phase_) {
    case Phase::Waiting: {
      pauseLeft_ -= dt;
      if (pauseLeft_ > 0.0f) return;
      ObjectManipulation* control = ActiveControl();
      if (control && Begin(control)) {
        phase_ = Phase::Pressed;
        framesLeft_ = 3;  // a few physics steps to grab the knob and hit the plane
      } else {
        pauseLeft_ = 0.2f;
      }
      return;
    }
    case Phase::Pressed:
      if (--framesLeft_ > 0) return;
      // A negative index means the press took hold of no knob, so it is let go without counting as
      // a drag.
      if (control_->currentmanipulation < 0) {
        Release();
        return;
      }
      ++drags;
      phase_ = Phase::Swing;
      return;
    case Phase::Swing: {
      const glm::vec2 d = end_ - pointer_;
      const float step = speed_ * dt;
      // The last step assigns end_ itself, which makes the exact comparison below work. It also
      // covers a distance of zero, which would otherwise be divided by.
      pointer_ = glm::length(d) <= step ? end_ : pointer_ + d / glm::length(d) * step;
      engine::Input::InjectPointerMove(pointer_);
      if (pointer_ == end_) {
        phase_ = Phase::Hold;
        framesLeft_ = holdFrames;
      }
      return;
    }
    case Phase::Hold:
      if (--framesLeft_ <= 0) Release();
      return;
  }
}

void SandboxPilot::OnApplicationQuit() {
  engine::RunReport::Set("pilotDrags", drags);
}

}  // namespace game
