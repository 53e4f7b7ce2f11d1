// The vorn program's drawn runs, as a script would use them: screenshots with and without a display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "XvfbServer.h"
#include "engine/render/Picture.h"

namespace {

// Runs the program named by VORN_BIN as a child process through the shell and judges it by its
// exit status, its stderr and the PNG it leaves. RunVorn sets up the child's environment by way of
// the env command, so this process keeps its own. Temp and RunVorn put the process id into file
// names, so test processes running side by side do not overwrite each other's files.
struct RunResult {
  int status = -1;
  std::string err;
};

// Runs vorn with a display (":N") or none (empty), capturing stderr.
RunResult RunVorn(const std::string& args, const std::string& display) {
  const char* bin = std::getenv("VORN_BIN");
  RunResult r;
  // ADD_FAILURE rather than ASSERT, which cannot be used in a function returning a value; the
  // status stays -1, so the caller's check fails as well.
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return r;
  }
  const std::string errPath =
      (std::filesystem::temp_directory_path() / ("vorn-shot-" + std::to_string(getpid()) + ".err"))
          .string();
  const std::string env = display.empty() ? "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "
                                          : "env -u WAYLAND_DISPLAY DISPLAY=" + display + " ";
  // The quotes keep a path with spaces in one piece, while args is left bare for the shell to
  // split into words.
  const std::string cmd = env + "'" + bin + "' " + args + " >/dev/null 2>'" + errPath + "'";
  const int raw = std::system(cmd.c_str());
  // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256 and
  // is unpacked to 1 here.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errPath);
  std::ostringstream s;
  s << in.rdbuf();
  r.err = s.str();
  std::filesystem::remove(errPath);
  return r;
}

std::string Temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vorn-shot-" + std::to_string(getpid()) + name))
      .string();
}

TEST(RunDisplayTest, ScreenshotWithoutADisplayGoesOffscreenAndMatchesTheXWindow) {
  const std::string offscreen = Temp("-offscreen.png"), windowed = Temp("-x11.png");
  const std::string args = " --scene PhysicsSmoke --frames 30 --window 180x320 --screenshot ";
  RunResult r = RunVorn(args + offscreen, "");
  ASSERT_EQ(r.status, 0) << r.err;
  vorn_test::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.running());
  r = RunVorn(args + windowed, xvfb.display());
  ASSERT_EQ(r.status, 0) << r.err;
  engine::Picture a, b;
  std::string error;
  ASSERT_TRUE(engine::ReadPng(offscreen, a, &error)) << error;
  ASSERT_TRUE(engine::ReadPng(windowed, b, &error)) << error;
  EXPECT_EQ(a.width, 180);
  EXPECT_EQ(a.height, 320);
  // Has to be fatal, as the loop below indexes b by the size of a.
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  int differing = 0;
  // Each colour byte more than 2 apart adds one; smaller rounding differences between the two
  // drawing paths pass.
  for (size_t i = 0; i < a.rgba.size(); ++i) differing += std::abs(a.rgba[i] - b.rgba[i]) > 2;
  EXPECT_EQ(differing, 0);
  // Not a blank picture: the scene has more than a handful of colours.
  int changes = 0;
  // Compares the red byte of each pixel with that of the pixel before it. A picture of one flat
  // colour gives 0 out of 57599 comparisons at 180x320.
  for (size_t i = 4; i < a.rgba.size(); i += 4) changes += a.rgba[i] != a.rgba[i - 4];
  EXPECT_GT(changes, 500);
  std::filesystem::remove(offscreen);
  std::filesystem::remove(windowed);
}

TEST(RunDisplayTest, AScreenshotPathThatCannotBeWrittenIsNamedAndFailsWithStatus1) {
  for (const std::string path : {"/nonexistent-dir/shot.png", "/proc/shot.png"}) {
    const RunResult r = RunVorn("--scene PhysicsSmoke --frames 2 --screenshot " + path, "");
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
