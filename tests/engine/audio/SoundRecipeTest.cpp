/*
 * Renders sound recipes from JSON text and checks the clips by measurement, not against stored
 * audio. Valid recipes go through Render, which reports a failure with its message; the malformed
 * ones call RenderSoundRecipe directly because their error text is what is tested. Pitch is judged
 * by counting zero crossings and loudness by RMS, both over a stretch given in seconds. Length,
 * peak, repeatability and the seam of a loop are read from the samples themselves.
 */
#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using engine::AudioClip;
using engine::Json;
using engine::RenderSoundRecipe;

constexpr int kRate = 48000;

// A recipe that fails is recorded as a test failure along with its error, and an empty clip is
// returned because EXPECT does not stop the test.
AudioClip Render(const char* text) {
  std::string error;
  std::optional<AudioClip> clip = RenderSoundRecipe(Json::parse(text), "test", kRate, &error);
  EXPECT_TRUE(clip.has_value()) << error;
  return clip ? *clip : AudioClip{};
}

// Upward zero crossings per second over a stretch of the clip: the pitch of a plain tone.
double CrossingsPerSecond(const AudioClip& c, double from, double to) {
  const auto a = static_cast<size_t>(from * c.sampleRate),
             b = static_cast<size_t>(to * c.sampleRate);
  int n = 0;
  // Only the step from below zero to zero or above counts, so a plain wave scores once per cycle.
  // Over 0.1 s one crossing is worth 10 per second, which limits how fine the result can be.
  for (size_t i = a + 1; i < b; ++i) n += c.samples[i - 1] < 0.0f && c.samples[i] >= 0.0f;
  return n / (to - from);
}

// The root of the mean square: a steady sine with peak 0.8 measures about 0.57. The stretch must
// hold at least one sample, as the sum is divided by its length.
double Rms(const AudioClip& c, double from, double to) {
  const auto a = static_cast<size_t>(from * c.sampleRate),
             b = static_cast<size_t>(to * c.sampleRate);
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += c.samples[i] * c.samples[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

TEST(SoundRecipeTest, EachKindRendersToItsLengthAndPeak) {
  struct Case {
    const char* name;
    const char* recipe;
    double seconds;
    float peak;
  };
  // The noise burst names no peak and expects 0.8, so that row also pins the default. The other
  // rows set their own.
  const Case cases[] = {
      {"sine", R"({"length": 0.25, "peak": 0.5, "layers": [{"kind": "tone", "freq": 440}]})", 0.25,
       0.5f},
      {"noise burst",
       R"({"length": 0.1, "layers": [{"kind": "noise", "color": "white", "decay": 0.08}]})", 0.1,
       0.8f},
      {"filtered pink noise",
       R"({"length": 0.4, "peak": 0.7, "layers": [{"kind": "noise", "color": "pink",
          "filter": {"type": "bandpass", "cutoff": 800, "cutoffEnd": 3000, "q": 2}}]})",
       0.4, 0.7f},
      {"brown noise through a wobbling lowpass",
       R"({"length": 1.0, "peak": 0.3, "layers": [{"kind": "noise", "color": "brown",
          "filter": {"type": "lowpass", "cutoff": 500, "lfo": {"rate": 2, "depth": 1}},
          "tremolo": {"rate": 3, "depth": 0.5}}]})",
       1.0, 0.3f},
      {"layers with repeats, drive and every wave",
       R"({"length": 0.6, "peak": 0.9, "layers": [
          {"kind": "tone", "wave": "square", "freq": 200, "decay": 0.1, "drive": 3},
          {"kind": "tone", "wave": "saw", "freq": 300, "freqEnd": 100, "start": 0.1, "length": 0.2,
           "filter": {"type": "highpass", "cutoff": 150}},
          {"kind": "tone", "wave": "triangle", "freq": 2000, "length": 0.05,
           "vibrato": {"rate": 30, "depth": 0.1},
           "repeat": {"count": 4, "every": 0.12, "pitchStep": 1.1, "gainStep": 0.8}}]})",
       0.6, 0.9f},
  };
  for (const Case& c : cases) {
    const AudioClip clip = Render(c.recipe);
    EXPECT_EQ(clip.name, "test") << c.name;
    // The length may be off by one sample, which leaves room for rounding seconds to whole frames.
    EXPECT_NEAR(clip.seconds(), c.seconds, 1.0 / kRate) << c.name;
    EXPECT_NEAR(clip.peak(), c.peak, 1e-5) << c.name;
    // ASSERT leaves the test at the first bad sample, where EXPECT could report tens of thousands.
    for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s) && std::abs(s) < 1.0f) << c.name;
  }
}

TEST(SoundRecipeTest, ARecipeSoundsTheSameEveryTimeAndItsSeedChangesTheNoise) {
  const char* recipe =
      R"({"length": 0.2, "seed": 4, "layers": [{"kind": "noise", "color": "pink"}]})";
  // The same text is rendered twice and compared sample for sample, so noise state carried over
  // from one render to the next would fail here.
  EXPECT_EQ(Render(recipe).samples, Render(recipe).samples);
  EXPECT_NE(Render(recipe).samples,
            Render(R"({"length": 0.2, "seed": 5, "layers": [{"kind": "noise", "color": "pink"}]})")
                .samples);
}

TEST(SoundRecipeTest, SweepsEnvelopesAndStartsShapeTheSound) {
  const AudioClip sweep =
      Render(R"({"length": 1.0, "layers": [{"kind": "tone", "freq": 200, "freqEnd": 800}]})");
  // A sweep by equal ratios from 200 to 800 is near 200 * 4^0.05 = 214 in the middle of the first
  // stretch and 200 * 4^0.95 = 746 in the middle of the last.
  EXPECT_NEAR(CrossingsPerSecond(sweep, 0.0, 0.1), 215.0, 15.0);
  EXPECT_NEAR(CrossingsPerSecond(sweep, 0.9, 1.0), 750.0, 40.0);

  const AudioClip decay =
      Render(R"({"length": 0.5, "layers": [{"kind": "tone", "freq": 300, "decay": 0.2}]})");
  // By the time the decay of 0.2 s has run, the level must be under a hundredth of what it was at
  // the start.
  EXPECT_LT(Rms(decay, 0.2, 0.25), Rms(decay, 0.0, 0.05) * 0.01);

  const AudioClip late =
      Render(R"({"length": 0.5, "layers": [{"kind": "tone", "freq": 300, "start": 0.3}]})");
  // The windows keep 0.01 s clear of the start at 0.3 s, and silence before it must be exact. The
  // second also stops short of the closing fade.
  EXPECT_EQ(Rms(late, 0.0, 0.29), 0.0);
  EXPECT_GT(Rms(late, 0.31, 0.45), 0.3);
  // Every layer fades at its end instead of stopping dead.
  EXPECT_LT(std::abs(late.samples.back()), 0.01f);
}

TEST(SoundRecipeTest, ALoopRunsOnFromItsEndIntoItsStart) {
  const AudioClip loop = Render(
      R"({"length": 2.0, "loop": true, "loopFade": 0.3, "peak": 0.5, "layers": [
          {"kind": "noise", "color": "brown", "filter": {"type": "lowpass", "cutoff": 400,
           "lfo": {"rate": 0.7, "depth": 1}}}]})");
  ASSERT_TRUE(loop.loop);
  float biggestStep = 0.0f;
  for (size_t i = 1; i < loop.samples.size(); ++i)
    biggestStep = std::max(biggestStep, std::abs(loop.samples[i] - loop.samples[i - 1]));
  // Looped playback puts the last sample right before the first. That jump may be no larger than
  // the largest step between neighbours inside the clip, so it does not stand out.
  const float seam = std::abs(loop.samples.front() - loop.samples.back());
  EXPECT_LE(seam, biggestStep);
  // The start is not faded in from silence: it is the end's continuation.
  EXPECT_GT(Rms(loop, 0.0, 0.05), 0.3 * Rms(loop, 0.5, 1.5));
}

TEST(SoundRecipeTest, AMalformedRecipeSaysWhatIsWrong) {
  struct Case {
    const char* recipe;
    const char* fragment;
  };
  // Each row pairs a recipe with a piece of the expected message, leaving the rest of the wording
  // free. Layers are numbered from 1, so the bad second layer is "layer 2". The last row has valid
  // fields, but its gain of 0 leaves only silence, which is refused too.
  const Case cases[] = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"layers": [{"kind": "tone"}]})", "length is missing"},
      {R"({"length": -1, "layers": [{"kind": "tone"}]})", "length"},
      {R"({"length": 100, "layers": [{"kind": "tone"}]})", "outside"},
      {R"({"length": 0.1})", "layers"},
      {R"({"length": 0.1, "layers": []})", "layers"},
      {R"({"length": 0.1, "layers": [{"freq": 100}]})", "layer 1: kind is missing"},
      {R"({"length": 0.1, "layers": [{"kind": "tone"}, {"kind": "drum"}]})", "layer 2: kind"},
      {R"({"length": 0.1, "layers": [{"kind": "tone", "freq": "high"}]})", "freq is not a number"},
      {R"({"length": 0.1, "layers": [{"kind": "tone", "freq": 0}]})", "freq"},
      {R"({"length": 0.1, "layers": [{"kind": "tone", "wave": "noise"}]})", "wave"},
      {R"({"length": 0.1, "layers": [{"kind": "noise", "filter": {"type": "comb"}}]})",
       "filter type"},
      {R"({"length": 0.1, "layers": [{"kind": "noise", "filter": 3}]})", "filter is not"},
      {R"({"length": 0.1, "peak": 1.5, "layers": [{"kind": "tone"}]})", "peak"},
      {R"({"length": 0.1, "layers": [{"kind": "tone", "gain": 0}]})", "silence"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RenderSoundRecipe(Json::parse(c.recipe), "bad", kRate, &error)) << c.recipe;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.recipe << " said: " << error;
  }
}

}  // namespace
