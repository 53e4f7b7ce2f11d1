#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine {

// Sounds of the game stop with game time (the pause); the menus' keep going.
enum class AudioBus : std::uint8_t { Game = 0, Ui = 1 };
inline constexpr int kAudioBusCount = 2;

struct VoiceParams {
  float volume = 1.0f;
  float pitch = 1.0f;  // playback speed: 0.5 is an octave lower and twice as long
  float pan = 0.0f;    // -1 left, 0 centre, 1 right
  bool loop = false;
  AudioBus bus = AudioBus::Game;
};

// One playing sound; 0 is none.
using VoiceId = std::uint32_t;

// Mixes many voices into stereo. The game's thread asks (Play, Stop, ...) through a queue of
// fixed size; the output's thread (the device's, or the game's own when there is no device)
// takes the requests and mixes in Render, which allocates nothing and takes no lock. Too many
// voices at once: the least missed one-shot gives way, fading out in a few milliseconds.
// Whatever the voices add up to, a soft limiter keeps the output inside -1..1.
class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  // Room for voices that were stopped or gave way to fade out.
  static constexpr int kReleaseSlots = 8;
  static constexpr int kQueueCapacity = 512;
  static constexpr int kReleaseFrames = 128;
  static constexpr int kFadeFrames = 240;
  // The limiter leaves the signal alone below the knee and never goes past the ceiling.
  static constexpr float kLimitKnee = 0.8f;
  static constexpr float kLimitCeiling = 0.99f;

  explicit Mixer(int sampleRate = 48000);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // --- the game's side. The clip must outlive the voice (the bank keeps every clip).
  // 0 when the request queue is full (then nothing plays).
  VoiceId Play(const AudioClip& clip, const VoiceParams& params);
  void Stop(VoiceId id);
  void SetVoice(VoiceId id, float volume, float pan);
  void SetBusPaused(AudioBus bus, bool paused);
  void SetMasterVolume(float volume);
  void SetMuted(bool muted);
  void StopAll();

  // --- the output's side: fills frames of interleaved stereo.
  void Render(float* stereo, int frames);

  // As the last Render left them.
  int playingVoices() const { return playing_.load(std::memory_order_relaxed); }
  std::uint64_t stolenVoices() const { return stolen_.load(std::memory_order_relaxed); }
  std::uint64_t renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }
  // Requests lost to a full queue (the output has not run for a long while).
  std::uint64_t droppedRequests() const { return dropped_; }

  // The limiter's curve, applied to every output sample.
  static float Limit(float x);

 private:
  enum class Op : std::uint8_t { Play, Stop, SetVoice, BusPaused, Volume, Mute, StopAll };
  struct Command {
    Op op = Op::Play;
    AudioBus bus = AudioBus::Game;
    bool flag = false;
    VoiceId id = 0;
    const float* data = nullptr;
    std::uint32_t length = 0;
    double step = 1.0;
    float volume = 1.0f, pan = 0.0f;
  };
  struct Voice {
    VoiceId id = 0;  // 0: free
    const float* data = nullptr;
    std::uint32_t length = 0;
    double position = 0.0, step = 1.0;
    float gainL = 0, gainR = 0, targetL = 0, targetR = 0;
    float volume = 1.0f;
    bool loop = false;
    AudioBus bus = AudioBus::Game;
    int releaseLeft = 0;  // > 0: fading out, no longer counted as playing
    std::uint64_t started = 0;
  };

  bool Push(const Command& c);
  void Drain();
  void Apply(const Command& c);
  void Start(const Command& c);
  Voice* Find(VoiceId id);
  Voice* FreeSlot();
  void Release(Voice& v);
  static void PanGains(float volume, float pan, float& left, float& right);

  int sampleRate_;
  VoiceId nextId_ = 1;
  std::uint64_t dropped_ = 0;

  // The queue: written by the game's side, read by the output's.
  std::array<Command, kQueueCapacity> queue_{};
  std::atomic<std::uint32_t> head_{0}, tail_{0};

  // Owned by the output's side.
  std::array<Voice, kMaxVoices + kReleaseSlots> voices_{};
  float busGain_[kAudioBusCount] = {1.0f, 1.0f};
  bool busPaused_[kAudioBusCount] = {false, false};
  float master_ = 1.0f, masterVolume_ = 1.0f;
  bool muted_ = false;
  std::uint64_t startCount_ = 0;

  std::atomic<int> playing_{0};
  std::atomic<std::uint64_t> stolen_{0};
  std::atomic<std::uint64_t> rendered_{0};
};

}  // namespace engine
