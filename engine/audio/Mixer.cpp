/*
 * Turns requests from the game's thread into a stereo mix on the output's thread. Each public
 * setter packs a Command and Push puts it into a ring buffer with one writer and one reader;
 * Render first drains that ring, then adds up the voices, then applies the master gain and the
 * limiter. Voices, bus gains and master gain belong to the output's side alone, which is why the
 * game's side changes them only through commands. Gain changes are spread over frames so that they
 * don't click.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Stops exactly at the target, never beyond: from 1 toward 0 with a step of 0.5 gives 0.5, then 0.
float MoveToward(float from, float to, float maxDelta) {
  if (from < to) return std::min(to, from + maxDelta);
  return std::max(to, from - maxDelta);
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

float Mixer::Limit(float x) {
  const float a = std::abs(x);
  if (a <= kLimitKnee) return x;
  // Above the knee the curve bends smoothly toward full scale and never reaches it.
  const float over = (a - kLimitKnee) / (1.0f - kLimitKnee);
  // An input of 1.0 gives over = 1 and 0.8 + 0.2 * tanh(1), about 0.95. The curve leaves the knee
  // at slope 1, so there is no kink. For large inputs tanh rounds to 1, and the ceiling then caps
  // the result at 0.99.
  return std::copysign(std::min(kLimitCeiling, kLimitKnee + (1.0f - kLimitKnee) * std::tanh(over)),
                       x);
}

void Mixer::PanGains(float volume, float pan, float& left, float& right) {
  // A balance: the centre plays at full volume on both sides, a side only on its own.
  left = volume * std::min(1.0f, 1.0f - pan);
  // At pan 0.5 the left side gets half the volume and the right all of it.
  right = volume * std::min(1.0f, 1.0f + pan);
}

// ---------------------------------------------------------------- the game's side

bool Mixer::Push(const Command& c) {
  // Only this side writes head_, so a relaxed read is enough. The acquire on tail_ pairs with the
  // release in Drain: a slot is overwritten only after its command has been applied.
  const std::uint32_t h = head_.load(std::memory_order_relaxed);
  const std::uint32_t next = (h + 1) % kQueueCapacity;
  // One slot stays empty, since head equal to tail means an empty queue; 511 commands fit.
  if (next == tail_.load(std::memory_order_acquire)) {
    ++dropped_;
    return false;
  }
  queue_[h] = c;
  // Published after the slot is written, so the reader never sees a half-filled command.
  head_.store(next, std::memory_order_release);
  return true;
}

VoiceId Mixer::Play(const AudioClip& clip, const VoiceParams& params) {
  // Render reads a voice's first sample without checking, so an empty clip must not get through.
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  Command c;
  c.op = Op::Play;
  c.bus = params.bus;
  c.flag = params.loop;
  c.id = nextId_++;
  // Skips 0 when the counter wraps, as 0 means no voice.
  if (nextId_ == 0) nextId_ = 1;
  c.data = clip.samples.data();
  c.length = static_cast<std::uint32_t>(clip.samples.size());
  // The lower bound keeps the step above zero, so a one-shot always moves on toward its end.
  const float pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.05f, 8.0f) : 1.0f;
  // Source samples per output frame: a 24000 Hz clip in a 48000 Hz mixer at pitch 2 gives 0.5 * 2
  // = 1.
  c.step = static_cast<double>(clip.sampleRate) / sampleRate_ * pitch;
  c.volume = std::isfinite(params.volume) ? std::clamp(params.volume, 0.0f, 4.0f) : 0.0f;
  c.pan = std::isfinite(params.pan) ? std::clamp(params.pan, -1.0f, 1.0f) : 0.0f;
  return Push(c) ? c.id : 0;
}

void Mixer::Stop(VoiceId id) {
  if (id == 0) return;
  Command c;
  c.op = Op::Stop;
  c.id = id;
  Push(c);
}

void Mixer::SetVoice(VoiceId id, float volume, float pan) {
  if (id == 0) return;
  Command c;
  c.op = Op::SetVoice;
  c.id = id;
  c.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
  c.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  Push(c);
}

void Mixer::SetBusPaused(AudioBus bus, bool paused) {
  Command c;
  c.op = Op::BusPaused;
  c.bus = bus;
  c.flag = paused;
  Push(c);
}

void Mixer::SetMasterVolume(float volume) {
  Command c;
  c.op = Op::Volume;
  c.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  Push(c);
}

void Mixer::SetMuted(bool muted) {
  Command c;
  c.op = Op::Mute;
  c.flag = muted;
  Push(c);
}

void Mixer::StopAll() {
  Command c;
  c.op = Op::StopAll;
  Push(c);
}

// ---------------------------------------------------------------- the output's side

void Mixer::Drain() {
  // tail_ is written only here. It moves on after Apply, because the release hands the slot back
  // to the writer.
  std::uint32_t t = tail_.load(std::memory_order_relaxed);
  while (t != head_.load(std::memory_order_acquire)) {
    Apply(queue_[t]);
    t = (t + 1) % kQueueCapacity;
    tail_.store(t, std::memory_order_release);
  }
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  // Finds fading voices too. A voice that has ended is no longer found, so late Stop or SetVoice
  // requests for it do nothing.
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

Mixer::Voice* Mixer::FreeSlot() {
  for (Voice& v : voices_)
    if (v.id == 0) return &v;
  return nullptr;
}

void Mixer::Release(Voice& v) {
  // A voice already fading keeps its count, so a second stop does not prolong it.
  if (v.releaseLeft == 0) v.releaseLeft = kReleaseFrames;
}

void Mixer::Apply(const Command& c) {
  switch (c.op) {
    case Op::Play:
      Start(c);
      break;
    case Op::Stop:
      if (Voice* v = Find(c.id)) Release(*v);
      break;
    case Op::SetVoice:
      if (Voice* v = Find(c.id)) {
        // The volume is kept for choosing which voice gives way; the targets are reached by a ramp
        // over the next block that plays the voice.
        v->volume = c.volume;
        PanGains(c.volume, c.pan, v->targetL, v->targetR);
      }
      break;
    case Op::BusPaused:
      busPaused_[static_cast<int>(c.bus)] = c.flag;
      break;
    case Op::Volume:
    case Op::Mute:
      if (c.op == Op::Volume)
        masterVolume_ = c.volume;
      else
        muted_ = c.flag;
      // Before the first block there is nothing to fade from: a muted start is silent at once.
      if (rendered_.load(std::memory_order_relaxed) == 0) master_ = muted_ ? 0.0f : masterVolume_;
      break;
    case Op::StopAll:
      for (Voice& v : voices_)
        if (v.id != 0) Release(v);
      break;
  }
}

void Mixer::Start(const Command& c) {
  int playing = 0;
  // Fading voices don't count, so 32 can play while others fade in the spare slots.
  for (const Voice& v : voices_) playing += v.id != 0 && v.releaseLeft == 0;
  if (playing >= kMaxVoices) {
    // The quietest one-shot nearest its end is missed least; loops hold their place.
    Voice* victim = nullptr;
    float best = 0.0f;
    for (Voice& v : voices_) {
      if (v.id == 0 || v.releaseLeft > 0 || v.loop) continue;
      // The score is volume times the fraction left: volume 1.0 at 90% scores 0.1 and yields
      // before volume 0.5 at its start, which scores 0.5. Equal scores give up the older voice.
      const float left = 1.0f - static_cast<float>(v.position / v.length);
      const float score = v.volume * left;
      if (!victim || score < best || (score == best && v.started < victim->started)) {
        victim = &v;
        best = score;
      }
    }
    if (!victim) return;  // every voice is a loop: the new sound gives way
    // The victim keeps its slot while it fades; the new voice needs another one.
    Release(*victim);
    stolen_.fetch_add(1, std::memory_order_relaxed);
  }
  Voice* slot = FreeSlot();
  if (!slot) {
    // Every fading slot is busy: cut the fade nearest its end.
    for (Voice& v : voices_)
      if (v.releaseLeft > 0 && (!slot || v.releaseLeft < slot->releaseLeft)) slot = &v;
    // With all 40 slots taken and fewer than 32 playing, some voice is fading, so a slot has been
    // found by now.
    if (!slot) return;
  }
  Voice v;
  v.id = c.id;
  v.data = c.data;
  v.length = c.length;
  v.step = c.step;
  v.volume = c.volume;
  v.loop = c.flag;
  v.bus = c.bus;
  v.started = ++startCount_;
  PanGains(c.volume, c.pan, v.targetL, v.targetR);
  // Gains begin at their targets, so the start of the sound is not softened by a ramp.
  v.gainL = v.targetL;
  v.gainR = v.targetR;
  *slot = v;
}

void Mixer::Render(float* stereo, int frames) {
  Drain();
  if (frames <= 0) return;
  // Voices add to the buffer, so it has to begin at zero.
  std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
  const float invN = 1.0f / static_cast<float>(frames);
  // The largest gain change for this block: 120 frames allow 0.5, so a pause takes two blocks;
  // from 240 frames up it completes within one.
  const float fade = static_cast<float>(frames) / kFadeFrames;

  float busStart[kAudioBusCount], busEnd[kAudioBusCount];
  for (int b = 0; b < kAudioBusCount; ++b) {
    // Start and end are worked out once per bus, so its voices share the same ramp.
    busStart[b] = busGain_[b];
    busEnd[b] = MoveToward(busGain_[b], busPaused_[b] ? 0.0f : 1.0f, fade);
    busGain_[b] = busEnd[b];
  }

  for (Voice& v : voices_) {
    if (v.id == 0) continue;
    const int b = static_cast<int>(v.bus);
    // A paused bus holds its voices where they are.
    if (busStart[b] == 0.0f && busEnd[b] == 0.0f) continue;
    // Per-frame steps that lead from the last block's gains to the new targets across this block.
    // A voice skipped above keeps its release count as well, so one stopped on a paused bus ends
    // only after the bus resumes.
    const float dL = (v.targetL - v.gainL) * invN, dR = (v.targetR - v.gainR) * invN;
    const float dBus = (busEnd[b] - busStart[b]) * invN;
    float gL = v.gainL, gR = v.gainR, bus = busStart[b];
    for (int i = 0; i < frames; ++i) {
      const auto idx = static_cast<std::uint32_t>(v.position);
      const float frac = static_cast<float>(v.position - idx);
      const float s0 = v.data[idx];
      // Reads between two samples: position 10.25 takes three quarters of sample 10 and one
      // quarter of sample 11. Past the last sample a loop blends into its first, a one-shot into
      // silence.
      const float s1 = idx + 1 < v.length ? v.data[idx + 1] : (v.loop ? v.data[0] : 0.0f);
      float s = (s0 + (s1 - s0) * frac) * bus;
      gL += dL, gR += dR, bus += dBus;
      bool done = false;
      if (v.releaseLeft > 0) {
        // Falls from 128/128 on the first frame to 1/128 on the last, after which the voice ends.
        s *= static_cast<float>(v.releaseLeft) / kReleaseFrames;
        done = --v.releaseLeft == 0;
      }
      stereo[2 * i] += s * gL;
      stereo[2 * i + 1] += s * gR;
      v.position += v.step;
      // A loop keeps the overshoot: position 1000.5 in a clip of 1000 samples becomes 0.5. The
      // remainder also covers a step longer than the whole clip.
      if (v.position >= v.length) {
        if (v.loop)
          v.position = std::fmod(v.position, static_cast<double>(v.length));
        else
          done = true;
      }
      if (done) {
        // Frees the slot; the rest of the block gets nothing more from this voice.
        v.id = 0;
        break;
      }
    }
    // Lands exactly on the target, discarding the rounding error of the repeated additions.
    v.gainL = v.targetL;
    v.gainR = v.targetR;
  }

  const float masterStart = master_;
  // Muting and volume changes share this ramp, limited like the bus gains.
  master_ = MoveToward(master_, muted_ ? 0.0f : masterVolume_, fade);
  const float dMaster = (master_ - masterStart) * invN;
  float g = masterStart;
  for (int i = 0; i < frames; ++i) {
    g += dMaster;
    // Limited last, after the master gain, so the sum of the voices may exceed 1 until here.
    stereo[2 * i] = Limit(stereo[2 * i] * g);
    stereo[2 * i + 1] = Limit(stereo[2 * i + 1] * g);
  }

  int playing = 0;
  // Counted after mixing, since voices may have ended during the block.
  for (const Voice& v : voices_) playing += v.id != 0 && v.releaseLeft == 0;
  playing_.store(playing, std::memory_order_relaxed);
  // Once this is above zero, volume and mute requests fade instead of taking effect at once.
  rendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace engine
