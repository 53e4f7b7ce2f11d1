#pragma once

#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace engine::sdk {

// What a local stand-in of an outside service received: kept in memory for tests and appended
// as JSON lines to a file of its own in the data directory (none when the store lives in
// memory). The setting "analytics.enabled" set to false stops all recording.
class ServiceLog {
 public:
  explicit ServiceLog(std::string fileName) : fileName_(std::move(fileName)) {}

  // Adds the run's time to the entry and records it; false when analytics are off.
  bool Record(Json entry);
  const std::vector<Json>& entries() const { return entries_; }
  // The entries whose "call" is that name.
  std::vector<Json> Calls(std::string_view call) const;
  const std::string& fileName() const { return fileName_; }

  static bool AnalyticsEnabled();

 private:
  std::string fileName_;
  std::vector<Json> entries_;
  bool warned_ = false;
};

}  // namespace engine::sdk
