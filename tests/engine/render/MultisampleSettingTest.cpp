/*
 * Checks the sample count for pairs of setting and renderer name: an explicit off, 2x or 4x wins
 * over the renderer, so llvmpipe gets 2 when asked, while auto gives 0 to the listed software
 * renderers and 4 to a GPU.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"

namespace {

// Software renderers pay for every sample on the CPU; a GPU gets 4x by default.
TEST(MultisampleSettingTest, SamplesFollowTheSettingAndTheRenderer) {
  struct Case {
    const char* setting;
    const char* renderer;
    int samples;
  };
  const Case cases[] = {
      {"auto", "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
      {"auto", "softpipe", 0},
      {"auto", "Mesa Software Rasterizer", 0},
      {"auto", "Google SwiftShader", 0},
      {"auto", "AMD Radeon RX 6600 (radeonsi, navi23)", 4},
      {"auto", "Mesa Intel(R) UHD Graphics 620", 4},
      {"auto", "", 4},
      {"", "llvmpipe", 0},
      {"sharp", "NVIDIA GeForce GTX 1060", 4},
      {"off", "NVIDIA GeForce GTX 1060", 0},
      {"2x", "llvmpipe", 2},
      {"4x", "llvmpipe", 4},
  };
  // All rows share one expectation, so the message names the pair that failed.
  for (const Case& c : cases)
    EXPECT_EQ(engine::RenderSystem::SamplesFor(c.setting, c.renderer), c.samples)
        << "setting '" << c.setting << "' on '" << c.renderer << "'";
}

}  // namespace
