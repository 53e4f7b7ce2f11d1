// The mixer driven by hand: clips of known samples, rendered block by block, the output read
// back sample by sample.
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::AudioBus;
using engine::AudioClip;
using engine::Mixer;
using engine::VoiceParams;

// Clips and mixers share this rate unless a test changes it, so at pitch 1 each output frame uses
// one clip sample and kRate frames last one second.
constexpr int kRate = 48000;

// A flat signal makes a voice's output depend on its gains alone, so the exact frame a test reads
// hardly matters.
AudioClip Constant(float value, int frames) {
  AudioClip c;
  c.sampleRate = kRate;
  c.samples.assign(static_cast<size_t>(frames), value);
  return c;
}

// Sample i holds i / frames: the output tells where in the clip a voice is.
AudioClip Ramp(int frames) {
  AudioClip c;
  c.sampleRate = kRate;
  // The values rise evenly, so a read halfway between two samples should give exactly the halfway
  // value.
  for (int i = 0; i < frames; ++i) c.samples.push_back(static_cast<float>(i) / frames);
  return c;
}

VoiceParams At(float volume, float pan, AudioBus bus = AudioBus::Game, bool loop = false) {
  VoiceParams p;
  p.volume = volume;
  p.pan = pan;
  p.bus = bus;
  p.loop = loop;
  return p;
}

// Holds interleaved stereo: frame i is at s[2i] for the left and s[2i + 1] for the right. Peak
// covers both sides.
struct Block {
  std::vector<float> s;
  float L(int i) const { return s[2 * static_cast<size_t>(i)]; }
  float R(int i) const { return s[2 * static_cast<size_t>(i) + 1]; }
  int frames() const { return static_cast<int>(s.size() / 2); }
  float Peak() const {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
  }
};

Block Render(Mixer& m, int frames) {
  Block b;
  // Filled with a value far outside full scale, so a frame that Render skipped, or added to
  // instead of overwriting, breaks the checks on level and silence.
  b.s.assign(2 * static_cast<size_t>(frames), 123.0f);
  m.Render(b.s.data(), frames);
  return b;
}

TEST(MixerTest, VoicesAddUpAndPanBetweenTheSides) {
  Mixer m(kRate);
  const AudioClip a = Constant(0.25f, kRate), b = Constant(0.125f, kRate);
  m.Play(a, At(1.0f, 0.0f));
  m.Play(b, At(1.0f, 0.0f));
  // A centred voice reaches both sides at full volume, so each side holds 0.25 + 0.125 = 0.375.
  Block centre = Render(m, 256);
  EXPECT_FLOAT_EQ(centre.L(100), 0.375f);
  EXPECT_FLOAT_EQ(centre.R(100), 0.375f);
  EXPECT_EQ(m.playingVoices(), 2);

  Mixer side(kRate);
  // This one gives 0.25 * 0.5 = 0.125 on the left. The next, at pan 0.5, adds 0.125 * 0.5 = 0.0625
  // there and its whole 0.125 on the right.
  side.Play(a, At(0.5f, -1.0f));
  side.Play(b, At(1.0f, 0.5f));
  Block panned = Render(side, 256);
  // The left only on the left; half right keeps the right whole and half of the left.
  EXPECT_FLOAT_EQ(panned.L(10), 0.125f + 0.0625f);
  EXPECT_FLOAT_EQ(panned.R(10), 0.125f);
}

TEST(MixerTest, PitchChangesHowLongAVoicePlays) {
  struct Case {
    float pitch;
    int framesToEnd;
  };
  for (const Case c : {Case{1.0f, 1000}, Case{2.0f, 500}, Case{0.5f, 2000}}) {
    Mixer m(kRate);
    const AudioClip clip = Constant(0.5f, 1000);
    VoiceParams p;
    p.pitch = c.pitch;
    m.Play(clip, p);
    // The end is bracketed: at pitch 2 the 1000 samples last 500 frames, so the voice must still
    // play after 490 and be gone after 510.
    Render(m, c.framesToEnd - 10);
    EXPECT_EQ(m.playingVoices(), 1) << "pitch " << c.pitch;
    Render(m, 20);
    EXPECT_EQ(m.playingVoices(), 0) << "pitch " << c.pitch;
  }
}

TEST(MixerTest, AClipAtAnotherRateIsResampled) {
  Mixer m(kRate);
  AudioClip clip = Ramp(1000);
  // At half the mixer's rate, the 1000 samples last 2000 output frames. Frame 101 therefore reads
  // position 50.5, and the 200 + 1900 frames rendered below run past the end.
  clip.sampleRate = kRate / 2;
  m.Play(clip, At(1.0f, 0.0f));
  Block b = Render(m, 200);
  // Half the rate: each output frame moves half a sample, read between neighbours.
  EXPECT_NEAR(b.L(101), 50.5f / 1000.0f, 1e-6);
  Render(m, 1900);
  EXPECT_EQ(m.playingVoices(), 0);
}

TEST(MixerTest, ALoopWrapsWithoutEnding) {
  Mixer m(kRate);
  const AudioClip clip = Ramp(300);
  m.Play(clip, At(1.0f, 0.0f, AudioBus::Game, true));
  Block b = Render(m, 1000);
  EXPECT_EQ(m.playingVoices(), 1);
  // Frame 310 is 10 samples into the second pass, because 310 - 300 = 10.
  EXPECT_NEAR(b.L(310), 10.0f / 300.0f, 1e-6);
}

TEST(MixerTest, TheLimiterKeepsAnyPileOfVoicesInsideFullScale) {
  Mixer m(kRate);
  // Twenty voices at 0.9 ask for a sum of 18, far over full scale. The output must stay under the
  // ceiling yet come out close to it, not merely be turned down.
  const AudioClip loud = Constant(0.9f, kRate);
  for (int i = 0; i < 20; ++i) m.Play(loud, At(1.0f, 0.0f));
  Block b = Render(m, 512);
  EXPECT_LE(b.Peak(), Mixer::kLimitCeiling);
  EXPECT_GT(b.Peak(), 0.98f);
  // Below the knee the signal passes untouched; above it the curve keeps rising, never past 1.
  EXPECT_EQ(Mixer::Limit(0.5f), 0.5f);
  EXPECT_EQ(Mixer::Limit(-Mixer::kLimitKnee), -Mixer::kLimitKnee);
  float last = Mixer::Limit(Mixer::kLimitKnee);
  // Neighbouring results may be equal, since a curve that flattens towards its ceiling runs out of
  // float steps. The negative side must mirror the positive one exactly.
  for (float x = Mixer::kLimitKnee + 0.05f; x < 40.0f; x += 0.05f) {
    const float y = Mixer::Limit(x);
    EXPECT_GE(y, last);
    EXPECT_LE(y, Mixer::kLimitCeiling);
    EXPECT_EQ(Mixer::Limit(-x), -y);
    last = y;
  }
}

TEST(MixerTest, TooManyVoicesStealTheQuietestOneShotAndKeepTheLoops) {
  Mixer m(kRate);
  const AudioClip clip = Constant(0.01f, kRate);
  // One quiet voice alone on the left, the rest on the right.
  m.Play(clip, At(0.2f, -1.0f));
  // These voices are hard right, so the left side carries only the quiet voice, at 0.01 * 0.2 =
  // 0.002, and later shows who replaced it.
  for (int i = 1; i < Mixer::kMaxVoices; ++i) m.Play(clip, At(1.0f, 1.0f));
  // Play only queues a request. A render has to take the requests in before the voice count means
  // anything.
  Render(m, 64);
  ASSERT_EQ(m.playingVoices(), Mixer::kMaxVoices);

  const AudioClip newcomer = Constant(0.5f, kRate);
  m.Play(newcomer, At(1.0f, -1.0f));
  // A stolen voice fades out over kReleaseFrames, so the count and the levels are read after that
  // has passed.
  Render(m, Mixer::kReleaseFrames + 8);
  EXPECT_EQ(m.playingVoices(), Mixer::kMaxVoices);
  EXPECT_EQ(m.stolenVoices(), 1u);
  Block after = Render(m, 64);
  // The quiet voice is gone from the left; the newcomer plays there; the right is untouched.
  EXPECT_FLOAT_EQ(after.L(10), 0.5f);
  EXPECT_NEAR(after.R(10), 0.01f * (Mixer::kMaxVoices - 1), 1e-5);

  Mixer loops(kRate);
  // With every voice looping there is nothing to steal, and the newcomer is turned away. The level
  // stays at 0.001 per loop, where its 0.5 would stand out.
  for (int i = 0; i < Mixer::kMaxVoices; ++i)
    loops.Play(clip, At(0.1f, 0.0f, AudioBus::Game, true));
  loops.Play(newcomer, At(1.0f, 0.0f));
  Render(loops, 256);
  EXPECT_EQ(loops.playingVoices(), Mixer::kMaxVoices);
  EXPECT_EQ(loops.stolenVoices(), 0u);
  EXPECT_NEAR(Render(loops, 16).L(5), 0.001f * Mixer::kMaxVoices, 1e-5);
}

TEST(MixerTest, StoppingFadesOutInsteadOfClicking) {
  Mixer m(kRate);
  const AudioClip clip = Constant(0.6f, kRate);
  const engine::VoiceId id = m.Play(clip, At(1.0f, 0.0f));
  Render(m, 64);
  m.Stop(id);
  Block b = Render(m, 256);
  float biggestStep = 0.0f;
  for (int i = 1; i < b.frames(); ++i)
    biggestStep = std::max(biggestStep, std::abs(b.L(i) - b.L(i - 1)));
  // An even fade from 0.6 drops 0.6 / kReleaseFrames per frame, and the bound allows half as much
  // again. The block of 256 must be longer than the release for the silent frame below to lie
  // inside it.
  EXPECT_LT(biggestStep, 0.6f / Mixer::kReleaseFrames * 1.5f);
  EXPECT_EQ(b.L(Mixer::kReleaseFrames + 1), 0.0f);
  EXPECT_EQ(m.playingVoices(), 0);
}

TEST(MixerTest, APausedBusHoldsItsVoicesWhileTheOtherPlaysOn) {
  Mixer m(kRate);
  const AudioClip game = Ramp(kRate), ui = Constant(0.25f, kRate);
  // The game bus is hard left and the UI bus hard right, so each side of the output shows one bus
  // alone.
  m.Play(game, At(1.0f, -1.0f, AudioBus::Game));
  m.Play(ui, At(1.0f, 1.0f, AudioBus::Ui));
  Render(m, 1000);
  m.SetBusPaused(AudioBus::Game, true);
  Block fading = Render(m, Mixer::kFadeFrames);
  EXPECT_GT(fading.L(0), 0.0f);
  Block paused = Render(m, 4800);
  for (int i = 0; i < paused.frames(); i += 97) {
    EXPECT_EQ(paused.L(i), 0.0f);
    EXPECT_FLOAT_EQ(paused.R(i), 0.25f);
  }
  EXPECT_EQ(m.playingVoices(), 2);

  m.SetBusPaused(AudioBus::Game, false);
  Render(m, Mixer::kFadeFrames);
  // It takes up where it was held (the fades move it on), not 4800 samples later.
  const float position = Render(m, 16).L(0) * kRate;
  EXPECT_NEAR(position, 1000 + 2 * Mixer::kFadeFrames, 0.5f);
}

TEST(MixerTest, MuteAndMasterVolumeFadeTheWholeMix) {
  Mixer m(kRate);
  const AudioClip clip = Constant(0.5f, kRate);
  m.Play(clip, At(1.0f, 0.0f));
  m.SetMasterVolume(0.5f);
  // Volume changes are spread over kFadeFrames, so that many frames are rendered first and the
  // settled level is read from a fresh block.
  Render(m, Mixer::kFadeFrames);
  EXPECT_FLOAT_EQ(Render(m, 64).L(10), 0.25f);

  m.SetMuted(true);
  Block fading = Render(m, Mixer::kFadeFrames);
  EXPECT_GT(fading.L(0), 0.0f);
  EXPECT_EQ(Render(m, 64).Peak(), 0.0f);
  EXPECT_EQ(m.playingVoices(), 1);  // muted, not stopped

  m.SetMuted(false);
  Render(m, Mixer::kFadeFrames);
  // Unmuting returns to the master volume set earlier, 0.5 * 0.5 = 0.25, not to full volume.
  EXPECT_FLOAT_EQ(Render(m, 64).L(10), 0.25f);
}

TEST(MixerTest, RequestsBeyondTheQueueAreRefusedUntilTheOutputRuns) {
  Mixer m(kRate);
  const AudioClip clip = Constant(0.1f, 100);
  int accepted = 0;
  for (int i = 0; i < Mixer::kQueueCapacity + 10; ++i) accepted += m.Play(clip, {}) != 0;
  // Play returns 0 for a refused request. The queue holds one fewer than its capacity, so of
  // capacity + 10 requests exactly 11 are dropped.
  EXPECT_EQ(accepted, Mixer::kQueueCapacity - 1);
  EXPECT_EQ(m.droppedRequests(), 11u);
  Render(m, 16);
  EXPECT_NE(m.Play(clip, {}), 0u);
  // Bad numbers from a caller are held to something playable.
  VoiceParams bad;
  bad.volume = std::nanf("");
  bad.pitch = -3.0f;
  bad.pan = 9.0f;
  EXPECT_NE(m.Play(clip, bad), 0u);
  Block b = Render(m, 64);
  for (float v : b.s) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
