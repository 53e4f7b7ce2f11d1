#pragma once
// Runs the game program itself (VORN_BIN, which ctest sets) and keeps what it said: its exit
// status, its standard output and error, and the report its last line holds (--report).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Json.h"

namespace vorn_test {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  engine::Json report;  // discarded when the last line of the output is not JSON
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `env` goes before the program on the shell's line: variable assignments, or `env -u NAME`.
inline RunResult RunVorn(const std::string& args, const std::string& env = "") {
  RunResult r;
  const char* bin = std::getenv("VORN_BIN");
  if (!bin) {
    ADD_FAILURE() << "VORN_BIN is not set (run through ctest)";
    return r;
  }
  static int runs = 0;
  const std::string base =
      (std::filesystem::temp_directory_path() /
       ("vorn-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs)))
          .string();
  const std::string cmd =
      env + " '" + std::string(bin) + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'";
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".err");
  const auto last = r.out.find_last_of('\n', r.out.size() >= 2 ? r.out.size() - 2 : 0);
  r.report =
      engine::Json::parse(r.out.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
  return r;
}

}  // namespace vorn_test
