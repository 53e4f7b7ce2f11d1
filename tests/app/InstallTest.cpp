// The installed game: `cmake --install` of this build into a fresh prefix gives a program that
// runs a level from any working directory and finds its data where it was installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Json.h"

namespace {

namespace fs = std::filesystem;

// Installs the build into a temporary prefix and runs the installed program from an unrelated
// directory, then reads its JSON report and the assets path it names on stderr. SetUp does a fresh
// install for each test, so a test may move or change the installed files freely. Shell carries
// out both the install and the game runs and returns a Ran; its status stays -1 unless the shell
// exited normally.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every call writes to the same two files in scratch, so the output is copied into the result
// before the next call overwrites it. The scratch directory must already exist.
Ran Shell(const std::string& command, const fs::path& scratch) {
  const fs::path out = scratch / "run.out", err = scratch / "run.err";
  const int raw =
      std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VORN_BIN");
    if (!bin) GTEST_SKIP() << "VORN_BIN is not set (run through ctest)";
    // VORN_BIN is <build>/app/vorn.
    build_ = fs::path(bin).parent_path().parent_path();
    if (!fs::exists(build_ / "CMakeCache.txt")) GTEST_SKIP() << build_ << " is not a build tree";
    if (std::system("command -v cmake >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cmake here";
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vorn-install-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    prefix_ = root_ / "prefix";
    elsewhere_ = root_ / "elsewhere";
    fs::create_directories(elsewhere_);
    const Ran install = Shell(
        "cmake --install '" + build_.string() + "' --prefix '" + prefix_.string() + "'", root_);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    ASSERT_TRUE(fs::exists(prefix_ / "bin" / "vorn"));
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when root_ may still be empty.
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Runs the installed program from a directory that is neither the build nor the source.
  Ran RunInstalled(const std::string& environment) {
    // A VORN_ASSETS_DIR inherited from the caller is dropped first, then the given assignment is
    // applied. That text goes into the command unquoted, so it must be empty or a complete
    // NAME='value'. The relative data directory lands inside elsewhere_ and is removed with root_.
    return Shell("cd '" + elsewhere_.string() + "' && env -u VORN_ASSETS_DIR " + environment +
                     " '" + (prefix_ / "bin" / "vorn").string() +
                     "' --headless --scene Level_1_1 --frames 60 --report --data-dir data",
                 root_);
  }
  // A failed ASSERT leaves only this function; the calling test carries on with its own checks.
  static void ExpectAReport(const Ran& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("no assets folder"), std::string::npos) << r.err;
    const size_t brace = r.out.rfind('{');
    ASSERT_NE(brace, std::string::npos) << r.out << r.err;
    const auto report = engine::ParseJson(r.out.substr(brace));
    ASSERT_TRUE(report) << r.out;
    EXPECT_EQ((*report)["scene"], "Level_1_1");
    EXPECT_EQ((*report)["frames"], 60);
  }

  // prefix_ and elsewhere_ lie inside root_, so removing root_ clears both. build_ is the tree
  // under test and must never be removed.
  fs::path build_, root_, prefix_, elsewhere_;
};

TEST_F(InstallTest, TheInstalledGameFindsItsDataFromAnyDirectory) {
  const Ran r = RunInstalled("");
  ExpectAReport(r);
  // Its own installed data, not the source tree it was built from.
  const std::string assets = (prefix_ / "share" / "vorn" / "assets").lexically_normal().string();
  EXPECT_NE(r.err.find("assets from " + assets), std::string::npos) << r.err;
}

TEST_F(InstallTest, VornAssetsDirOverridesTheInstalledData) {
  const fs::path moved = root_ / "moved-assets";
  // With the installed folder moved away, the run can find these assets only through the variable.
  fs::rename(prefix_ / "share" / "vorn" / "assets", moved);
  const Ran r = RunInstalled("VORN_ASSETS_DIR='" + moved.string() + "'");
  ExpectAReport(r);
  EXPECT_NE(r.err.find("assets from " + moved.string()), std::string::npos) << r.err;
}

}  // namespace
