#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/combat/Blow.h"

namespace game {

class SlowBlowCue;
class UI_FatalityMeter;
class UI_Vorn_MainCanvas;
class Vorn_DollController;

// The sound of a fight, heard from what the fight already does: the director's blows, the
// fighters' swings, the player's too-slow cue, the countdown's graphics, the combo meter, the
// finishing meter and its slow motion, and the outcome. Sits on the director's object.
class FightSounds : public engine::Component {
 public:
  // What a blow sounds like.
  struct BlowSound {
    std::string_view name;
    float volume = 1.0f;
    float pitch = 1.0f;
  };
  // A blow this hard plays at full loudness and its lowest pitch.
  static constexpr float kFullDamage = 15.0f;
  // Below this much apart, a second blow on one fighter is heard only when it is louder.
  static constexpr float kBlowGap = 0.06f;
  // A swing has missed once its limb slows to this share of its fastest without a blow.
  static constexpr float kSwingSlowed = 0.85f;

  // Found on the same object when not set.
  engine::Ref<UI_Vorn_MainCanvas> director;
  float blowVolume = 1.0f;
  float swishVolume = 0.7f;

  // Louder and lower for more damage, brighter for a faster striker (speed above the
  // striker's least striking speed); a head and a weapon have sounds of their own.
  static BlowSound SoundOf(const Blow& blow, float minHitVelocity);

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Swing {
    bool swinging = false;
    bool decided = false;
    float peak = 0.0f;
    double started = 0.0;
  };
  // The player's side is 0, the current enemy's 1.
  struct Side {
    const Vorn_DollController* fighter = nullptr;
    std::array<Swing, 4> limbs{};
    double lastBlow = -1.0;
    double lastHeard = -1.0;
    float lastVolume = 0.0f;
  };

  void OnBlow(const Blow& blow);
  void WatchSwings(Side& side, Vorn_DollController* fighter);
  void WatchTooSlow();
  void WatchCountdown();
  void WatchMeter();
  void WatchCombo();
  void WatchMoments();
  void Play(std::string_view name, float volume, float pitch, float pan, bool slowMotion);
  float Jitter();

  engine::Ref<UI_Vorn_MainCanvas> subscribed_;
  engine::Ref<Vorn_DollController> cueOwner_;
  engine::Ref<SlowBlowCue> cue_;
  engine::Event<const Blow&>::Id listener_ = 0;
  std::array<Side, 2> sides_{};
  std::array<bool, 4> countdownShown_{};
  int tooSlowShown_ = 0;
  bool comboFull_ = false;
  engine::Ref<UI_FatalityMeter> meter_;
  bool meterShown_ = false;
  float meterPhase_ = 0.0f;
  bool meterPingpong_ = false;
  float slowTarget_ = 1.0f;
  bool outcome_ = false;
  double lastImpact_ = -1.0;
  std::string_view pendingSting_;
  double stingDue_ = 0.0;
  // The sounds' own variation: the fight's random numbers stay the fight's.
  std::minstd_rand random_{20261223u};
};

}  // namespace game
