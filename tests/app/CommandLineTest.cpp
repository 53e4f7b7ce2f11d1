// Runs the vorn executable the way a person or a script would, and checks what it says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult RunVorn(const std::string& args, bool withDisplay = true) {
  const char* bin = std::getenv("VORN_BIN");
  RunResult r;
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return r;
  }
  const std::string base = "/tmp/vorn-cli-" + std::to_string(::getpid());
  const std::string env = withDisplay ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= ";
  const std::string cmd = env + "'" + bin + "' " + args + " >" + base + ".out 2>" + base + ".err";
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return r;
}

TEST(CommandLineTest, BadInputGetsOneLineErrorUsageAndStatus2) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--headless --scene NoSuchScene --frames 1", "NoSuchScene"},
      {"--headless --bogus", "--bogus"},
      {"--headless --frames ten", "--frames"},
      {"--headless --frames -3", "--frames"},
      {"--headless --seed 12x", "--seed"},
      {"--window 540", "--window"},
      {"--headless --max-seconds soon", "--max-seconds"},
      {"--headless --frames", "--frames"},
  };
  for (const auto& [args, mention] : cases) {
    SCOPED_TRACE(args);
    const RunResult r = RunVorn(args);
    EXPECT_EQ(r.status, 2);
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(firstLine.find(mention), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: vorn"), std::string::npos);
  }
}

TEST(CommandLineTest, InformationFlags) {
  const RunResult help = RunVorn("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);

  const RunResult version = RunVorn("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find(VORN_VERSION), std::string::npos);

  const RunResult list = RunVorn("--list-scenes");
  EXPECT_EQ(list.status, 0);
  std::istringstream lines(list.out);
  std::string line;
  bool smoke = false;
  while (std::getline(lines, line)) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find(' '), std::string::npos) << line;
    smoke = smoke || line == "PhysicsSmoke";
  }
  EXPECT_TRUE(smoke) << list.out;
}

TEST(CommandLineTest, NoDisplayWithoutHeadlessSaysWhatToDo) {
  const RunResult r = RunVorn("--scene PhysicsSmoke", /*withDisplay=*/false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLineTest, HeadlessReportIsOneJsonLine) {
  const RunResult r = RunVorn("--headless --scene PhysicsSmoke --frames 120 --seed 7 --report");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string last = r.out.substr(r.out.rfind('{'));
  auto report = engine::ParseJson(last);
  ASSERT_TRUE(report) << r.out;
  EXPECT_EQ((*report)["scene"], "PhysicsSmoke");
  EXPECT_EQ((*report)["frames"], 120);
  EXPECT_EQ((*report)["seed"], 7);
  EXPECT_NEAR((*report)["simSeconds"].get<double>(), 2.0, 0.02);
  for (const char* key : {"wallSeconds", "peakRssMB", "bodies", "bodiesAtRest"}) {
    EXPECT_TRUE(report->contains(key)) << key;
  }
}

}  // namespace
