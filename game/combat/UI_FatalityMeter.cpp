/*
 * Swings a phase between -1 and 1 and turns a tap into a random number from the list of the zone
 * it falls in. Update handles the tap before moving the marker, so the pick uses the phase last
 * drawn. A successful pick informs the director, the animator and the fighter and hides the meter;
 * an empty list leaves it running.
 */
#include "game/combat/UI_FatalityMeter.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Input.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {

// Indexed by Zone, so the order must follow the enum.
const char* const kZoneNames[] = {"GreenFatality", "YellowFatality", "RedFatality"};

// Half-way values go to the even neighbour, so 0.25 (0.5 doubled) is still green and 0.75
// (1.5 doubled) already red; done by hand so that no rounding mode can change it.
int RoundHalfToEven(float v) {
  const float lower = std::floor(v);
  const float frac = v - lower;
  const int n = static_cast<int>(lower);
  if (frac < 0.5f) return n;
  if (frac > 0.5f) return n + 1;
  return (n % 2 == 0) ? n : n + 1;
}

}  // namespace

UI_FatalityMeter::Zone UI_FatalityMeter::ZoneOf(float phase) {
  const int zone = RoundHalfToEven(std::fabs(phase) * 2.0f);
  if (zone <= 0) return Zone::Green;
  if (zone == 1) return Zone::Yellow;
  return Zone::Red;
}

const std::vector<int>& UI_FatalityMeter::ListOf(Zone zone) const {
  switch (zone) {
    case Zone::Green:
      return GreenFatality;
    case Zone::Yellow:
      return YellowFatality;
    // Leaves the switch for the return below, so a value outside the enum also gets a list.
    case Zone::Red:
      break;
  }
  return RedFatality;
}

void UI_FatalityMeter::Update() {
  // The tap frame still moves the marker once: the meter is only hidden, not stopped here.
  if (engine::Input::GetMouseButtonDown(0)) Choose();
  Advance();
}

bool UI_FatalityMeter::Choose() {
  const Zone zone = ZoneOf(meterTm);
  const std::vector<int>& list = ListOf(zone);
  if (list.empty()) {
    bool& warned = warnedEmpty_[static_cast<int>(zone)];
    if (!warned) {
      engine::Log::Warning(std::string("UI_FatalityMeter: ") + kZoneNames[static_cast<int>(zone)] +
                           " is empty, the tap picks nothing");
    }
    warned = true;
    return false;
  }

  UI_Vorn_MainCanvas::ShowFatality();
  if (UI_Vorn_MainCanvas* director = UI_Vorn_MainCanvas::Instance()) {
    if (director->FinishHimCanvas) director->FinishHimCanvas->SetActive(false);
  }
  // The upper bound is taken as exclusive, which keeps the index inside the list; the empty case
  // has already returned.
  const int n = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  chosen_ = n;
  ++choices_;
  if (PlrAnimator) PlrAnimator->SetInteger("FatalityPower", n);
  gameObject()->SetActive(false);
  if (MyDoll) {
    // Must be set before the effects are turned on, since TurnOnFatalityFX uses it as the index
    // into FatalFX.
    MyDoll->FatalityGoing = n;
    MyDoll->TurnOnFatalityFX();
  }
  return true;
}

void UI_FatalityMeter::Advance() {
  // While pingpong is true the marker heads for -1, otherwise for 1.
  const float end = pingpong ? -1.0f : 1.0f;
  const float maxStep = kSweepSpeed * engine::Time::deltaTime();
  const float delta = end - meterTm;
  // Landing exactly on the end when it is within one step makes the equality test below hold;
  // without it the marker would not turn back.
  meterTm = std::fabs(delta) <= maxStep ? end : meterTm + std::copysign(maxStep, delta);
  if (meterTm == end) pingpong = !pingpong;

  if (MeterFinger && MeterScale) {
    const float width = MeterScale->rect().width;
    // Maps -1..1 to 0..width: on a scale 400 wide, phase 0 lands at 200 and phase 0.5 at 300.
    MeterFinger->SetAnchoredPosition(glm::vec2(width * (meterTm * 0.5f + 0.5f), 0.0f));
  }
}

}  // namespace game
