// Runs the vorn executable the way a person or a script would, and checks what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "support/RunVorn.h"

namespace {

using vorn_test::RunResult;
using vorn_test::Slurp;

// Each test starts vorn as a separate process and judges it by its exit status and by the text it
// leaves on stdout and stderr. RunVorn below adds the choice of a run without a display, made
// through an env prefix that affects the child alone. Tests that touch the disk get a directory
// from TempDir and remove it at their end. Describe takes a picture of a path before and after a
// run, so that "unchanged" can be checked for links, pipes and devices as well as for files.
RunResult RunVorn(const std::string& args, bool withDisplay = true) {
  return vorn_test::RunVorn(
      args, withDisplay ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=");
}

TEST(CommandLineTest, BadInputGetsOneLineErrorUsageAndStatus2) {
  // Each pair holds the arguments and the text that the first line of stderr must mention. That
  // text is the option at fault, which need not be one that was given: "--store-soak 1" must be
  // answered with the missing --data-dir.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--headless --scene NoSuchScene --frames 1", "NoSuchScene"},
      {"--headless --bogus", "--bogus"},
      {"--headless --frames ten", "--frames"},
      {"--headless --frames -3", "--frames"},
      {"--headless --seed 12x", "--seed"},
      {"--window 540", "--window"},
      {"--headless --max-seconds soon", "--max-seconds"},
      {"--headless --frames", "--frames"},
      // A wait that never ends is not a limit.
      {"--headless --until-outcome --max-seconds inf", "--max-seconds"},
      {"--headless --until-outcome --max-seconds 1e999", "--max-seconds"},
      {"--headless --until-outcome --max-seconds nan", "--max-seconds"},
      {"--headless --until-outcome --max-seconds 0", "--max-seconds"},
      {"--headless --until-outcome --max-seconds -1", "--max-seconds"},
      {"--headless --scene '' --frames 1", "--scene"},
      {"--store-soak 1", "--data-dir"},
      {"--store-soak inf --data-dir /tmp/x", "--store-soak"},
  };
  for (const auto& [args, mention] : cases) {
    SCOPED_TRACE(args);
    const RunResult r = RunVorn(args);
    EXPECT_EQ(r.status, 2);
    // If stderr has no newline, find gives npos and substr takes the whole text, so a one-line
    // message without an ending is still checked.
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
    // The list is one bare name to a line, so that a script can split it by lines. A heading, a
    // blank line or a description beside a name would fail here.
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
  // The report is found by the last opening brace, so whatever was printed before it does not
  // matter. This holds while the report is a flat object: a nested one would move the cut inside
  // it.
  const std::string last = r.out.substr(r.out.rfind('{'));
  auto report = engine::ParseJson(last);
  ASSERT_TRUE(report) << r.out;
  EXPECT_EQ((*report)["scene"], "PhysicsSmoke");
  EXPECT_EQ((*report)["frames"], 120);
  EXPECT_EQ((*report)["seed"], 7);
  // 120 frames of 1/60 s make 2.0 s. The tolerance of 0.02 s lets the sum be off by about one
  // frame (0.0167 s), not by two.
  EXPECT_NEAR((*report)["simSeconds"].get<double>(), 2.0, 0.02);
  // Only the presence of these is checked, since times and memory differ from run to run.
  for (const char* key : {"wallSeconds", "peakRssMB", "bodies", "bodiesAtRest"}) {
    EXPECT_TRUE(report->contains(key)) << key;
  }
}

// The process id keeps test processes running side by side apart, and the name does so for tests
// within one process. Whatever already stands at the path is deleted first, so the caller starts
// with an empty directory.
std::string TempDir(const std::string& name) {
  const std::string dir = "/tmp/vorn-cli-" + std::to_string(::getpid()) + "-" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// What stands at a path, so that a refused screenshot can be seen to have left it alone.
std::string Describe(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself. With stat, a link would be described as its target, and a link
  // replaced by a copy of that file would go unnoticed.
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "pipe";
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISCHR(st.st_mode)) return "device";
  // Contents are read only after pipes and character devices have been ruled out; opening a pipe
  // that has no writer would block the test.
  return "file: " + Slurp(path);
}

TEST(CommandLineTest, AScreenshotReplacesOnlyARegularFile) {
  const std::string dir = TempDir("shot");
  std::filesystem::create_directory(dir + "/folder");
  std::ofstream(dir + "/target.txt") << "keep me";
  std::filesystem::create_symlink(dir + "/target.txt", dir + "/link.png");
  ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
  std::vector<std::string> paths = {dir + "/link.png", dir + "/pipe.png", dir + "/folder"};
  // A device of our own (a second /dev/null), never the system's: a program with this fault
  // would replace it with a picture. Only root may make one.
  if (::mknod((dir + "/null.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    // Without the right to make a device, mknod fails and the test goes on with the three paths
    // above.
    paths.push_back(dir + "/null.png");
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // For the link this records where it points, not what the target holds. A picture written
    // through the link would leave the description the same, which is why target.txt is read again
    // after the loop.
    const std::string before = Describe(path);
    const RunResult r =
        RunVorn("--scene PhysicsSmoke --frames 1 --data-dir " + dir + " --screenshot " + path);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("'" + path + "'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("only a regular file is replaced"), std::string::npos) << r.err;
    EXPECT_EQ(Describe(path), before);
  }
  EXPECT_EQ(Slurp(dir + "/target.txt"), "keep me");

  // A regular file is replaced by the picture.
  const std::string shot = dir + "/old.png";
  // The temporary stream closes at the end of this statement, so the old contents are on disk
  // before the program starts.
  std::ofstream(shot) << "not a picture";
  const RunResult r = RunVorn("--scene PhysicsSmoke --frames 1 --window 64x96 --data-dir " + dir +
                              " --screenshot " + shot);
  ASSERT_EQ(r.status, 0) << r.err;
  // A PNG file begins with one non-text byte followed by the letters PNG, hence three characters
  // from index 1.
  EXPECT_EQ(Slurp(shot).substr(1, 3), "PNG");
  std::filesystem::remove_all(dir);
}

// Two copies on one data directory: one saves, the other says so and keeps to memory, and
// the store loads whole afterwards.
TEST(CommandLineTest, TwoCopiesOnOneDataDirectory) {
  const std::string dir = TempDir("two");
  const std::string bin = std::getenv("VORN_BIN") ? std::getenv("VORN_BIN") : "vorn";
  const std::string copy = "'" + bin + "' --store-soak 3 --data-dir " + dir;
  // The first copy goes to the background and the second runs beside it, so both want the
  // directory at once. Each has its own output files, which keeps their lines from mixing, and
  // wait holds the shell until the background copy has ended too.
  const int raw = std::system(("(" + copy + " >" + dir + "/a.out 2>" + dir + "/a.err & " + copy +
                               " >" + dir + "/b.out 2>" + dir + "/b.err; wait)")
                                  .c_str());
  RunResult both;
  both.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  both.out = Slurp(dir + "/a.out") + Slurp(dir + "/b.out");
  both.err = Slurp(dir + "/a.err") + Slurp(dir + "/b.err");
  EXPECT_EQ(both.status, 0) << both.err;
  // This run starts only after both copies have ended, so it reads what the writer left behind.
  const RunResult check = RunVorn("--store-soak 0 --data-dir " + dir);
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("store-soak: loaded counter"), std::string::npos) << check.out;
  EXPECT_EQ(check.err.find("damaged"), std::string::npos) << check.err;
  // Exactly one of the two wrote; the other said the directory was in use.
  EXPECT_NE(both.err.find("is in use by another copy of the game"), std::string::npos) << both.err;
  // The check's output goes last, so its "loaded counter" line is the one that stays in loaded.
  // The newline between keeps its first line from joining the last line of the copies.
  std::istringstream out(both.out + "\n" + check.out);
  int saving = 0, inMemory = 0;
  // The two start values differ, so the comparison below cannot pass merely because neither line
  // was printed.
  long lastSaved = -1, loaded = -2;
  for (std::string line; std::getline(out, line);) {
    if (line.find(", saving") != std::string::npos) ++saving;
    if (line.find(", in memory") != std::string::npos) ++inMemory;
    // rfind with position 0 matches only at the start of the line. "saved " is 6 characters long,
    // so "saved 42" gives 42; the longer prefix below is 27. The maximum is kept because a line
    // may come from either copy.
    if (line.rfind("saved ", 0) == 0) lastSaved = std::max(lastSaved, std::stol(line.substr(6)));
    if (line.rfind("store-soak: loaded counter ", 0) == 0) loaded = std::stol(line.substr(27));
  }
  EXPECT_EQ(saving, 2);  // the writer and the check after it
  EXPECT_EQ(inMemory, 1);
  EXPECT_GT(lastSaved, 0);
  EXPECT_EQ(loaded, lastSaved);  // the last check's line comes last
  std::filesystem::remove_all(dir);
}

}  // namespace
