/*
 * Turns a fight into pointer input, one swing at a time: Update advances a small state machine
 * from Waiting through Pressed, WindUp, Strike and Hold. PickSwing plans the whole swing and
 * presses; the later phases only play the plan out through MovePointer, which keeps pointer_ at
 * the spot last sent. Only Release leads back to Waiting, so a swing cut short still lifts the
 * pointer. The finishing prompt shares that pointer and comes first, and the counters go into the
 * report on quit.
 */
#include "game/pilot/AutoplayPilot.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/Vorn_DollController.h"
#include "game/control/UI_Vorn_Manipulator.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {

namespace {

// The handles' drag gain: the target travels about this many times the pointer's travel on screen.
constexpr float kDragGain = 1.5f;

bool Usable(const UI_Vorn_Manipulator* m) {
  return m && m->isActiveAndEnabled() && m->started() && m->targetGO && m->follow;
}

glm::vec2 ScreenOf(const engine::Camera& camera, const engine::GameObject* go) {
  return glm::vec2(camera.WorldToScreenPoint(go->transform()->position()));
}

// XORs each byte in before multiplying, the FNV-1a order. The running hash goes in and comes out,
// so successive calls hash their buffers as one stream.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

UI_Vorn_MainCanvas* AutoplayPilot::Director() const {
  return director ? director.get() : UI_Vorn_MainCanvas::Instance();
}

bool AutoplayPilot::FightOn() const {
  const UI_Vorn_MainCanvas* d = Director();
  if (!d || !d->fightBegin || d->result) return false;
  const Vorn_DollController* enemy = d->enemyDollController();
  const Vorn_DollController* player = d->playerDollController.get();
  return enemy && player && enemy->isActiveAndEnabled() && enemy->fighting && enemy->isLife &&
         player->fighting && player->isLife;
}

bool AutoplayPilot::FinishPromptShown() const {
  const UI_Vorn_MainCanvas* d = Director();
  return d && !d->result && d->FinishHimCanvas && d->FinishHimCanvas->activeInHierarchy();
}

// Spreads a tap over two calls, down in one and up in the next, and counts it once it is let go. A
// negative tapDelay_ means no delay has been drawn yet.
void AutoplayPilot::PlayFinishPrompt() {
  if (phase_ != Phase::Waiting) Release();  // a handle still held is let go first
  if (tapDown_) {
    engine::Input::InjectPointerUp(tapAt_);
    tapDown_ = false;
    ++finishTaps;
    return;
  }
  if (tapDelay_ < 0.0f) tapDelay_ = engine::Random::Range(minTapDelay, maxTapDelay);
  tapDelay_ -= engine::Time::unscaledDeltaTime();
  if (tapDelay_ > 0.0f) return;
  // Anywhere on the screen does; the meter low in the middle is where a player taps, clear of
  // the handles.
  tapAt_ = glm::vec2(0.5f * static_cast<float>(engine::Screen::width()),
                     0.2f * static_cast<float>(engine::Screen::height()));
  engine::Input::InjectPointerDown(tapAt_);
  tapDown_ = true;
  tapDelay_ = -1.0f;  // a prompt still up after the tap gets another one later
}

void AutoplayPilot::Update() {
  // Landed blows: the enemy's health falling, watched frame by frame.
  if (UI_Vorn_MainCanvas* d = Director()) {
    Vorn_DollController* enemy = d->enemyDollController();
    // A change of enemy only resets the baseline; comparing the newcomer's health with the old
    // enemy's could count a blow nobody struck.
    if (enemy != watchedEnemy_.get()) {
      watchedEnemy_ = enemy;
      lastEnemyHP_ = enemy ? enemy->currentHP : 0.0f;
    } else if (enemy) {
      if (enemy->currentHP < lastEnemyHP_) {
        ++blowsLanded;
        // Damage between swings counts as a blow but not as a landed swing, and swingLanded_ lets
        // a swing count once however many frames it hurts in.
        if (phase_ != Phase::Waiting && !swingLanded_) {
          swingLanded_ = true;
          ++swingsLanded;
        }
      }
      lastEnemyHP_ = enemy->currentHP;
    }
  }

  // tapDown_ is tested too because the prompt may be gone right after the press, and the pointer
  // must still come up.
  if (tapDown_ || FinishPromptShown()) {
    PlayFinishPrompt();
    return;
  }
  tapDelay_ = -1.0f;
  if (!FightOn()) {
    if (phase_ != Phase::Waiting) Release();
    return;
  }
  if (phase_ != Phase::Waiting && !handle_) {
    Release();
    return;
  }
  const float dt = engine::Time::unscaledDeltaTime();
  switch (phase_) {
    case Phase::Waiting:
      pauseLeft_ -= dt;
      if (pauseLeft_ <= 0.0f && PickSwing()) phase_ = Phase::Pressed;
      break;
    case Phase::Pressed:
      // A held handle shows its full circle; a press that missed is simply let go.
      if (!handle_->mainImage || handle_->mainImage->sprite != handle_->fullCircle) {
        Release();
        break;
      }
      phase_ = Phase::WindUp;
      [[fallthrough]];
    case Phase::WindUp:
      // The frame that confirms the grip already makes the first of the three pull-back moves; the
      // frame after the third finds 0 and goes straight on to the strike.
      if (windUpFrames_-- > 0) {
        MovePointer(pointer_ + windUpStep_);
        break;
      }
      ++swings;
      phase_ = Phase::Strike;
      [[fallthrough]];
    case Phase::Strike: {
      const glm::vec2 to = strikeEnd_ - pointer_;
      const float left = glm::length(to);
      // At 6000 pixels per second a frame of 1/60 s moves the pointer 100 pixels. The floor on dt
      // keeps it moving through a frame of zero length.
      const float step = strikeSpeed_ * std::max(dt, 1e-4f);
      if (left <= step) {
        MovePointer(strikeEnd_);
        phase_ = Phase::Hold;
      } else {
        MovePointer(pointer_ + to * (step / left));
      }
      break;
    }
    case Phase::Hold:
      if (holdFrames_-- <= 0) Release();
      break;
  }
}

// Returns true only after pressing, and Update then enters Pressed. On false nothing has been
// pressed, and Update tries again on the next frame unless a new pause was set here.
bool AutoplayPilot::PickSwing() {
  UI_Vorn_MainCanvas* d = Director();
  engine::Camera* camera = engine::Camera::main();
  Vorn_DollController* enemy = d ? d->enemyDollController() : nullptr;
  Vorn_DollController* player = d ? d->playerDollController.get() : nullptr;
  if (!camera || !enemy || !player) return false;

  // Which limb: mostly a hand, sometimes a kick, now and then the head.
  const int roll = engine::Random::Range(0, 100);
  const Vorn_DollController::BoneTargetInfo* limb = nullptr;
  if (roll < 36)
    limb = &player->RHand;
  else if (roll < 70)
    limb = &player->LHand;
  else if (roll < 80)
    limb = &player->RFoot;
  else if (roll < 90)
    limb = &player->LFoot;
  else
    limb = &player->head;
  UI_Vorn_Manipulator* pick = nullptr;
  for (const auto& m : d->widgets)
    if (Usable(m.get()) && limb->Target && m->targetGO.get() == limb->Target.get()) pick = m.get();
  if (!pick) {
    pauseLeft_ = 0.1f;
    return false;
  }

  // Where to: the head or the body, as seen on screen.
  const bool kick = limb == &player->RFoot || limb == &player->LFoot;
  const bool butt = limb == &player->head;
  // The head strikes only at the head and the feet only at the body; a hand picks either.
  const bool atHead = butt || (!kick && engine::Random::Range(0, 2) == 0);
  const engine::Rigidbody* aimBody = atHead ? enemy->MyHead.get() : enemy->MyBody.get();
  if (!aimBody) aimBody = enemy->MyBody ? enemy->MyBody.get() : enemy->MyHead.get();
  if (!aimBody) return false;

  const float w = static_cast<float>(engine::Screen::width());
  // The jitter is scaled by the screen width on both axes: at 1000 pixels wide the press lands up
  // to 15 pixels off the handle's position each way.
  const glm::vec2 grab =
      glm::vec2(pick->transform()->position()) +
      glm::vec2(engine::Random::Range(-0.015f, 0.015f), engine::Random::Range(-0.015f, 0.015f)) * w;
  const glm::vec2 aim =
      ScreenOf(*camera, aimBody->gameObject()) +
      glm::vec2(engine::Random::Range(-0.03f, 0.03f), engine::Random::Range(-0.04f, 0.04f)) * w;
  const glm::vec2 way = aim - grab;
  const float length = glm::length(way);
  // Under a pixel there is no usable direction, and the division below could be by zero.
  if (length < 1.0f) return false;
  const glm::vec2 dir = way / length;

  const float windUp = engine::Random::Range(minWindUp, maxWindUp) * w;
  windUpFrames_ = 3;
  // On a screen 1000 pixels wide a pull-back of 0.09 is 90 pixels, taken as three steps of 30 away
  // from the aim.
  windUpStep_ = -dir * (windUp / static_cast<float>(windUpFrames_));
  const float through = engine::Random::Range(minFollowThrough, maxFollowThrough);
  // The follow-through is meant for the target, so the drag gain is divided out: 2.1 / 1.5 moves
  // the pointer 1.4 times the way from grab to aim.
  strikeEnd_ = grab + way * (through / kDragGain);
  strikeSpeed_ = engine::Random::Range(minStrikeSpeed, maxStrikeSpeed) * w;
  holdFrames_ = engine::Random::Range(minHoldFrames, maxHoldFrames + 1);

  handle_ = pick;
  swingLanded_ = false;
  pointer_ = grab;
  engine::Input::InjectPointerDown(grab);
  return true;
}

void AutoplayPilot::MovePointer(glm::vec2 to) {
  pointer_ = to;
  engine::Input::InjectPointerMove(to);
}

// Lifts the pointer where it last was, and only if a swing holds it down, then draws the pause
// before the next one.
void AutoplayPilot::Release() {
  if (phase_ != Phase::Waiting) engine::Input::InjectPointerUp(pointer_);
  phase_ = Phase::Waiting;
  handle_.reset();
  pauseLeft_ = engine::Random::Range(minPause, maxPause);
}

// Hashes the raw float bytes, so differences too small to see still count, and so does the order
// of the bodies. Without a world it returns the starting value.
std::uint64_t AutoplayPilot::PoseHash() {
  std::uint64_t h = 1469598103934665603ull;
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return h;
  for (const engine::Component* c : world->activeScene().components()) {
    const auto* rb = dynamic_cast<const engine::Rigidbody*>(c);
    if (!rb || !rb->gameObject()) continue;
    const glm::vec3 p = rb->gameObject()->transform()->position();
    h = Fnv(h, &p, sizeof p);
  }
  return h;
}

void AutoplayPilot::OnApplicationQuit() {
  // Room for sixteen hex digits and the terminator; the zero padding keeps the width fixed.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(PoseHash()));
  engine::RunReport::Set("poseHash", std::string(hex));
  engine::RunReport::Set("pilotSwings", swings);
  engine::RunReport::Set("pilotSwingsLanded", swingsLanded);
  engine::RunReport::Set("pilotBlowsLanded", blowsLanded);
  engine::RunReport::Set("pilotFinishTaps", finishTaps);
}

}  // namespace game
