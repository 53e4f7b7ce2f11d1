/*
 * Decides each frame in OnBeforeRender whether the hint may be seen, advances a looping clock
 * while it is, and has Place pose the hand, ring and trail from that clock. FlickEnd and FingerAt
 * depend only on their arguments and the tuning fields. Once done_ is set, by Start or by Finish,
 * the frame work stops for good.
 */
#include "game/match/FlickHint.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {

float EaseOut(float t) {
  const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
  // Cubic ease-out, fast first and slowing at the end: halfway through the time it has covered
  // 0.875 of the way.
  return 1.0f - u * u * u;
}

void SetAlpha(const engine::Ref<engine::GameObject>& go, float alpha) {
  if (!go) return;
  if (auto* image = go->GetComponent<engine::Image>()) image->color.a = alpha;
}

glm::vec2 Centre(const engine::GameObject* go) {
  const engine::RectTransform* rt = engine::RectOf(go);
  if (!rt) return glm::vec2(go->transform()->position());
  const auto c = rt->GetWorldCorners();
  // The midpoint of two opposite corners is the centre wherever the pivot lies.
  return (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
}

}  // namespace

glm::vec2 FlickHint::FlickEnd(glm::vec2 from, glm::vec2 to, float pixelsPerUnit) const {
  const glm::vec2 d = to - from;
  const float distance = glm::length(d);
  // Toward the enemy, who stands to the right, when the head is right on the handle.
  const glm::vec2 dir = distance > 1e-3f ? d / distance : glm::vec2(1.0f, 0.0f);
  // At one pixel per unit, a head 200 pixels away gives 260 by reach, so the minimum of 300 wins;
  // at 400 pixels, reach gives 520 and wins.
  return from + dir * std::max(distance * reach, minTravel * pixelsPerUnit);
}

glm::vec2 FlickHint::FingerAt(float t, glm::vec2 from, glm::vec2 end) const {
  if (t <= pressSeconds) return from;
  // EaseOut clamps its input, so the finger rests at the end through hold and rest. A zero flick
  // time jumps straight there.
  const float flick = flickSeconds > 0.0f ? (t - pressSeconds) / flickSeconds : 1.0f;
  return from + (end - from) * EaseOut(flick);
}

void FlickHint::Start() {
  // The pilot is no player to teach, and a blow it lands must not count as the player's.
  if (engine::Settings::GetBool(kDoneSetting, false) || engine::CommandLine::Has("autoplay"))
    done_ = true;
  // Lets the pointer through to the handle beneath the animated hand.
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>())
    group->blocksRaycasts = false;
  // showing_ starts true, so this call gets past the early return in Show and really hides the
  // parts.
  Show(false);
}

engine::GameObject* FlickHint::FindHandle() const {
  // Needs a director, which the caller has checked. A handle that is inactive is returned too; the
  // caller tests for that.
  for (const engine::Ref<UI_Vorn_Manipulator>& h : director->widgets)
    if (h && h->gameObject()->name() == handleName) return h->gameObject();
  return nullptr;
}

void FlickHint::Show(bool value) {
  if (showing_ == value) return;
  showing_ = value;
  for (const engine::Ref<engine::GameObject>& go : {hand, pressRing, trail})
    if (go) go->SetActive(value);
}

void FlickHint::Finish() {
  // Set before saving, so the hint stays gone for this run even if the save fails.
  done_ = true;
  Show(false);
  engine::Settings::SetBool(kDoneSetting, true);
  if (!engine::Settings::Save())
    engine::Log::Warning("FlickHint: the hint's end was not saved; it will show again");
}

void FlickHint::OnBeforeRender() {
  if (done_) return;
  if (!director) director = UI_Vorn_MainCanvas::Instance();
  const UI_Vorn_MainCanvas* d = director.get();
  if (!d) return Show(false);
  // Tested before the conditions for showing, so a blow ends the hint even while it is hidden by a
  // held pointer.
  if (d->damageDealt() > 0.0f) return Finish();

  const engine::GameObject* handle = FindHandle();
  const Vorn_DollController* enemy = d->enemyDollController();
  const engine::Camera* cam = d->camera ? d->camera.get() : engine::Camera::main();
  // The finishing prompt asks for a tap, not a flick.
  const bool finishing = d->FinishHimCanvas && d->FinishHimCanvas->activeInHierarchy();
  const bool fighting = d->fightBegin && !d->Result() && !finishing && handle &&
                        handle->activeInHierarchy() && enemy && enemy->MyHead && cam;
  // Out of the way of a hand that is trying, and back from the start of the loop after.
  if (!fighting || engine::Input::GetMouseButton(0)) {
    clock_ = 0.0f;
    return Show(false);
  }
  Show(true);
  // The floor keeps the divisor above zero when all four durations are zero. With the default
  // times the clock wraps at 1.6 seconds.
  clock_ = std::fmod(clock_ + engine::Time::deltaTime(), std::max(loopSeconds(), 0.01f));
  Place(Centre(handle), glm::vec2(cam->WorldToScreenPoint(enemy->MyHead->position())));
}

void FlickHint::Place(glm::vec2 from, glm::vec2 to) {
  const float t = clock_;
  // Screen pixels per canvas unit, kept above zero because the trail's length is divided by it.
  const float scale = std::max(transform()->lossyScale().x, 1e-4f);
  const glm::vec2 finger = FingerAt(t, from, FlickEnd(from, to, scale));
  const float flickEnd = pressSeconds + flickSeconds;
  const float holdEnd = flickEnd + holdSeconds;
  // Seen through press, flick and hold, fading during the hold; gone for the rest.
  float alpha = 0.0f;
  // With the default times alpha is 1 until 0.7 seconds, 0.5 at 0.9 and 0 from 1.1 to the end of
  // the loop.
  if (t < flickEnd)
    alpha = 1.0f;
  else if (t < holdEnd && holdSeconds > 0.0f)
    alpha = 1.0f - (t - flickEnd) / holdSeconds;
  const float press = pressSeconds > 0.0f ? std::clamp(t / pressSeconds, 0.0f, 1.0f) : 1.0f;

  if (hand) {
    hand->transform()->SetPosition(glm::vec3(finger, 0.0f));
    // The hand sinks a little as it presses, and stays down through the flick.
    const float s = 1.0f - 0.12f * press;
    hand->transform()->SetLocalScale(glm::vec3(s, s, 1.0f));
    SetAlpha(hand, alpha);
    // SetAlpha reaches only the object's own image, so the images on its direct children are faded
    // here.
    for (engine::Transform* child : hand->transform()->children()) {
      if (auto* image = child->gameObject()->GetComponent<engine::Image>()) image->color.a = alpha;
    }
  }
  if (pressRing) {
    pressRing->transform()->SetPosition(glm::vec3(from, 0.0f));
    // The ring grows from 0.6 to 1.3 of its size and brightens during the press, then drops to 0.6
    // of the hand's alpha.
    const float s = 0.6f + 0.7f * press;
    pressRing->transform()->SetLocalScale(glm::vec3(s, s, 1.0f));
    SetAlpha(pressRing, t < pressSeconds ? press : alpha * 0.6f);
  }
  if (trail) {
    const glm::vec2 d = finger - from;
    const float length = glm::length(d);
    // Placed midway between press point and finger, then turned and stretched along the line
    // joining them.
    trail->transform()->SetPosition(glm::vec3((from + finger) * 0.5f, 0.0f));
    trail->transform()->SetRotation(
        glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Length is in pixels but the size is in canvas units: 300 pixels at scale 2 make a width of
    // 150. The height is kept.
    if (engine::RectTransform* rt = engine::RectOf(trail.get()))
      rt->SetSizeDelta(glm::vec2(length / scale, rt->sizeDelta().y));
    // Hidden until the finger has moved more than a pixel, since a shorter trail has no useful
    // direction.
    SetAlpha(trail, length > 1.0f ? alpha * 0.8f : 0.0f);
  }
}

}  // namespace game
