// What a run loads before its first frame: a headless one needs no window system, so it must
// not map SDL (and the few dozen libraries behind it); a drawn one still gets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunVorn.h"

namespace {

// The loader's own account of every library it maps, on standard error.
vorn_test::RunResult RunTracingLibraries(const std::string& args) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("vorn-startup-" + std::to_string(::getpid())))
          .string();
  return vorn_test::RunVorn(args + " --seed 3 --data-dir '" + dir + "'", "LD_DEBUG=libs");
}

TEST(StartupTest, HeadlessRunNeverLoadsSdlButADrawnFrameDoes) {
  const vorn_test::RunResult headless =
      RunTracingLibraries("--headless --scene Level_1_1 --frames 30");
  ASSERT_EQ(headless.status, 0) << headless.err;
  // The trace works: the physics library is seen being mapped.
  ASSERT_NE(headless.err.find("libBulletDynamics"), std::string::npos) << headless.err;
  EXPECT_EQ(headless.err.find("libSDL2"), std::string::npos);

  const std::string picture = (std::filesystem::temp_directory_path() /
                               ("vorn-startup-" + std::to_string(::getpid()) + ".png"))
                                  .string();
  const vorn_test::RunResult drawn =
      RunTracingLibraries("--scene Level_1_1 --frames 1 --screenshot '" + picture + "'");
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(drawn.err.find("libSDL2"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(picture));
  std::filesystem::remove(picture);
}

TEST(StartupTest, WithoutAUsableSdlADrawnRunSaysWhyAndAHeadlessOneStillPlays) {
  // A broken copy found first stands for a machine whose SDL cannot be loaded.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-nosdl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "libSDL2-2.0.so.0") << "not a library";
  const std::string env = "LD_LIBRARY_PATH='" + dir.string() + "'";
  const std::string data = " --seed 3 --data-dir '" + (dir / "data").string() + "'";

  const vorn_test::RunResult drawn = vorn_test::RunVorn(
      "--scene Level_1_1 --frames 1 --screenshot '" + (dir / "x.png").string() + "'" + data, env);
  EXPECT_NE(drawn.status, 0);
  EXPECT_NE(drawn.err.find("SDL could not be loaded"), std::string::npos) << drawn.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

  const vorn_test::RunResult headless =
      vorn_test::RunVorn("--headless --scene Level_1_1 --frames 30 --report" + data, env);
  EXPECT_EQ(headless.status, 0) << headless.err;
  EXPECT_EQ(headless.report.value("frames", 0), 30) << headless.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
