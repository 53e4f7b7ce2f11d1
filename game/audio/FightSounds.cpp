#include "game/audio/FightSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundNames.h"
#include "game/combat/Strike.h"
#include "game/combat/TimeLerper.h"
#include "game/combat/UI_ComboMeter.h"
#include "game/combat/UI_FatalityMeter.h"
#include "game/combat/Vorn_DollController.h"
#include "game/match/UI_Vorn_BeginFightPanel.h"
#include "game/match/UI_Vorn_MainCanvas.h"

namespace game {
namespace {

// After a finishing blow's impact the victory waits a moment, so the two do not land as one.
constexpr double kStingAfterImpact = 0.8;

}  // namespace

FightSounds::BlowSound FightSounds::SoundOf(const Blow& blow, float minHitVelocity) {
  const float hard = std::clamp(blow.damage / kFullDamage, 0.0f, 1.0f);
  const float fast =
      minHitVelocity > 0.0f
          ? std::clamp((blow.speed - minHitVelocity) / (2.0f * minHitVelocity), 0.0f, 1.0f)
          : 0.5f;
  BlowSound s;
  s.name = blow.weapon ? sounds::kWeaponHit : blow.head ? sounds::kHeadHit : sounds::kThud;
  s.volume = 0.3f + 0.55f * hard + 0.15f * fast;
  s.pitch = 1.15f - 0.35f * hard + 0.15f * fast;
  return s;
}

void FightSounds::Start() {
  if (!director) director = GetComponent<UI_Vorn_MainCanvas>();
  if (director) {
    subscribed_ = director;
    listener_ = director->blowLanded.AddListener([this](const Blow& b) { OnBlow(b); });
  }
  // A slow motion left over from before this scene is not this fight's finishing blow.
  slowTarget_ = TimeLerper::State().TargetTime;
}

void FightSounds::OnDestroy() {
  if (subscribed_) subscribed_->blowLanded.RemoveListener(listener_);
  subscribed_ = nullptr;
}

float FightSounds::Jitter() {
  return std::uniform_real_distribution<float>(0.96f, 1.04f)(random_);
}

void FightSounds::Play(std::string_view name, float volume, float pitch, float pan,
                       bool slowMotion) {
  engine::SoundParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.pan = pan;
  p.followTimeScale = slowMotion;
  engine::Audio::Play(name, p);
}

void FightSounds::OnBlow(const Blow& blow) {
  // The blow has already fed the combo meter.
  WatchCombo();
  const double now = engine::Time::time();
  const bool playerStruck = director && blow.struck == director->playerDollController.get();
  Side& struck = sides_[playerStruck ? 0 : 1];
  sides_[playerStruck ? 1 : 0].lastBlow = now;
  BlowSound s = SoundOf(blow, blow.striker ? blow.striker->MinHitVelocity : 0.0f);
  s.volume *= blowVolume;
  // Several parts touch in one exchange: one sound, unless a harder blow follows.
  if (struck.lastHeard >= 0.0 && now - struck.lastHeard < kBlowGap && s.volume <= struck.lastVolume)
    return;
  struck.lastHeard = now;
  struck.lastVolume = s.volume;
  Play(s.name, s.volume, s.pitch * Jitter(), engine::SoundSource::ScreenPan(blow.point), true);
}

void FightSounds::FixedUpdate() {
  WatchCombo();
  UI_Vorn_MainCanvas* d = director;
  if (!d || !d->fightBegin || d->result) {
    for (Side& side : sides_) side.limbs = {};
    return;
  }
  WatchSwings(sides_[0], d->playerDollController);
  WatchSwings(sides_[1], d->enemyDollController());
}

void FightSounds::WatchSwings(Side& side, Vorn_DollController* fighter) {
  if (side.fighter != fighter) {
    side = Side{};
    side.fighter = fighter;
  }
  if (!fighter || !fighter->isLife || fighter->MinHitVelocity <= 0.0f) return;
  const float fast = fighter->MinHitVelocity;
  const double now = engine::Time::time();
  const BoneTargetInfo* limbs[4] = {&fighter->LHand, &fighter->RHand, &fighter->RFoot,
                                    &fighter->LFoot};
  for (size_t i = 0; i < 4; ++i) {
    const engine::Rigidbody* body = limbs[i]->BoneRB;
    if (!body) continue;
    const float speed = glm::length(body->velocity());
    Swing& s = side.limbs[i];
    if (!s.swinging) {
      if (speed >= fast) s = Swing{true, false, speed, now};
      continue;
    }
    if (speed > s.peak) {
      s.peak = speed;
    } else if (!s.decided && speed < s.peak * kSwingSlowed) {
      // Past its fastest with nothing struck since it began: a miss.
      s.decided = true;
      if (side.lastBlow < s.started) {
        const float f = std::clamp((s.peak - fast) / fast, 0.0f, 1.0f);
        Play(sounds::kSwish, swishVolume * (0.5f + 0.5f * f), (0.9f + 0.3f * f) * Jitter(),
             engine::SoundSource::ScreenPan(body->transform()->position()), true);
      }
    }
    if (speed < fast * 0.5f) s.swinging = false;
  }
}

void FightSounds::LateUpdate() {
  if (!director) return;
  WatchTooSlow();
  WatchCountdown();
  WatchMeter();
  WatchMoments();
}

void FightSounds::WatchTooSlow() {
  // The player's cue counts what it shows; each new one gets its soft puff.
  Vorn_DollController* player = director->playerDollController;
  // Looked up again only when the player or the cue changes, not every frame.
  if (player != cueOwner_.get() || !cue_ || cue_->pendingDestroy()) {
    cueOwner_ = player;
    cue_ = player ? player->GetComponent<SlowBlowCue>() : nullptr;
  }
  const SlowBlowCue* cue = cue_.get();
  const int shown = cue ? cue->shown() : 0;
  if (shown > tooSlowShown_) {
    const Vorn_DollController* enemy = director->enemyDollController();
    const float pan = enemy ? engine::SoundSource::ScreenPan(enemy->transform()->position()) : 0.0f;
    Play(sounds::kTooSlow, 0.6f, Jitter(), pan, true);
  }
  tooSlowShown_ = shown;
}

void FightSounds::WatchCountdown() {
  UI_Vorn_BeginFightPanel* panel = director->beginFightPanel;
  if (!panel) return;
  const engine::Ref<engine::GameObject>* graphics[4] = {&panel->go_3, &panel->go_2, &panel->go_1,
                                                        &panel->go_Fight};
  for (size_t i = 0; i < 4; ++i) {
    const bool shown = *graphics[i] && (*graphics[i])->activeInHierarchy();
    if (shown && !countdownShown_[i])
      Play(i < 3 ? sounds::kCountdownTick : sounds::kCountdownFight, 0.8f, 1.0f, 0.0f, false);
    countdownShown_[i] = shown;
  }
}

void FightSounds::WatchMeter() {
  if (!meter_ && director->FinishHimCanvas)
    meter_ = director->FinishHimCanvas->GetComponentInChildren<UI_FatalityMeter>(true);
  const UI_FatalityMeter* meter = meter_;
  const bool shown = meter && meter->gameObject()->activeInHierarchy();
  if (shown && meterShown_) {
    // A tick at each end of the sweep and a higher one through the middle, the best place.
    if (meter->pingpong != meterPingpong_)
      Play(sounds::kMeterTick, 0.6f, 1.0f, 0.0f, false);
    else if ((meter->meterTm < 0.0f) != (meterPhase_ < 0.0f))
      Play(sounds::kMeterTick, 0.5f, 1.33f, 0.0f, false);
  }
  meterShown_ = shown;
  if (meter) {
    meterPhase_ = meter->meterTm;
    meterPingpong_ = meter->pingpong;
  }
}

void FightSounds::WatchCombo() {
  // Read as soon as a blow has fed it: the finishing prompt spends a full meter in the same
  // frame, before the meter itself notices.
  const UI_ComboMeter* combo = director ? director->Combometer.get() : nullptr;
  const bool full = combo && (combo->amount >= UI_ComboMeter::kComplete || combo->comboStarted);
  if (full && !comboFull_) Play(sounds::kComboFull, 0.7f, 1.0f, 0.0f, false);
  comboFull_ = full;
}

void FightSounds::WatchMoments() {
  const double now = engine::Time::unscaledTime();
  // Slow motion asked for: the finishing blow has landed. It sounds as slowed as the fight.
  const float target = TimeLerper::State().TargetTime;
  if (target < 1.0f && slowTarget_ >= 1.0f) {
    Play(sounds::kFinishImpact, 1.0f, std::max(target, 0.25f), 0.0f, false);
    lastImpact_ = now;
  }
  slowTarget_ = target;

  WatchCombo();

  const bool decided = director->result;
  if (decided && !outcome_) {
    const Vorn_DollController* player = director->playerDollController;
    const bool won = player && player->isLife;
    pendingSting_ = won ? sounds::kVictory : sounds::kDefeat;
    stingDue_ = lastImpact_ >= 0.0 ? std::max(now, lastImpact_ + kStingAfterImpact) : now;
  }
  outcome_ = decided;
  if (!decided) pendingSting_ = {};
  if (!pendingSting_.empty() && now >= stingDue_) {
    Play(pendingSting_, 0.9f, 1.0f, 0.0f, false);
    pendingSting_ = {};
  }
}

}  // namespace game
