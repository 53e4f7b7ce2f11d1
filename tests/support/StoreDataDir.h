#pragma once
// A data directory of its own with the store opened in it, removed afterwards (the store goes
// back to memory). For tests that read what services wrote beside the store.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Prefs.h"

namespace vorn_test {

class StoreDataDir {
 public:
  explicit StoreDataDir(const std::string& tag) {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::remove_all(path_);
    engine::Prefs::Open(path_);
  }
  ~StoreDataDir() {
    engine::Prefs::OpenInMemory();
    std::filesystem::remove_all(path_);
  }
  StoreDataDir(const StoreDataDir&) = delete;
  StoreDataDir& operator=(const StoreDataDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string Read(const char* file) const {
    std::ifstream in(path_ / file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Has(const char* file) const { return std::filesystem::exists(path_ / file); }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

}  // namespace vorn_test
