// The game's own sounds: every name the game plays has a recipe in the assets that renders
// within full scale. The table of lengths and peaks goes to the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "game/audio/SoundNames.h"

namespace {

TEST(SoundAssetsTest, EverySoundOfTheGameRendersFromItsRecipeWithinFullScale) {
  engine::LogCapture log;
  engine::SoundBank bank;
  ASSERT_FALSE(engine::AssetsDir().empty());
  bank.LoadFolder(engine::AssetsDir() + "/sounds", 48000);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  std::printf("%-20s %8s %8s %8s %6s\n", "sound", "seconds", "peak", "rms", "loop");
  for (std::string_view name : game::sounds::kAll) {
    const engine::AudioClip* clip = bank.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    double sum = 0.0;
    for (float v : clip->samples) sum += static_cast<double>(v) * v;
    std::printf("%-20s %8.3f %8.3f %8.3f %6s\n", clip->name.c_str(), clip->seconds(), clip->peak(),
                std::sqrt(sum / static_cast<double>(clip->samples.size())),
                clip->loop ? "yes" : "");
    EXPECT_GT(clip->seconds(), 0.03) << name;
    EXPECT_LT(clip->seconds(), name == game::sounds::kMarchAmbience ? 30.0 : 2.0) << name;
    EXPECT_GT(clip->peak(), 0.2f) << name;
    EXPECT_LE(clip->peak(), 0.95f) << name;
    EXPECT_EQ(clip->loop, name == game::sounds::kMarchAmbience) << name;
    // A one-shot ends in silence rather than cut off.
    if (!clip->loop) {
      EXPECT_LT(std::abs(clip->samples.back()), 0.01f) << name;
    } else {
      // A loop wraps with no bigger step than any inside it.
      float biggest = 0.0f;
      for (size_t i = 1; i < clip->samples.size(); ++i)
        biggest = std::max(biggest, std::abs(clip->samples[i] - clip->samples[i - 1]));
      EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), biggest) << name;
    }
  }
  // Nothing lies in the folder that the game never plays.
  EXPECT_EQ(bank.size(), game::sounds::kAll.size());
}

}  // namespace
