/*
 * Writes a recorded call twice: as a JSON line in a file beside the preferences store, and as an
 * entry in memory that Calls searches. The setting is read afresh at each Record, so recording can
 * be switched during a run. A failed file write still leaves the entry in memory, and Record
 * returns true.
 */
#include "engine/sdk/ServiceLog.h"

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine::sdk {

bool ServiceLog::AnalyticsEnabled() {
  return Settings::GetBool("analytics.enabled", true);
}

bool ServiceLog::Record(Json entry) {
  if (!AnalyticsEnabled()) return false;
  Json line = Json::object();
  const double t = World::CurrentOrNull() ? Time::unscaledTime() : 0.0;
  // Rounded to milliseconds, so 1.23456 becomes 1.235. An entry with a "t" of its own replaces
  // this value in the copy below.
  line["t"] = std::round(t * 1000.0) / 1000.0;
  for (auto it = entry.begin(); it != entry.end(); ++it) line[it.key()] = it.value();
  const std::filesystem::path& store = Prefs::filePath();
  if (!store.empty()) {
    std::ofstream out(store.parent_path() / fileName_, std::ios::app | std::ios::binary);
    out << ToCompactJson(line) << '\n';
    out.flush();
    // The flush makes a failed write show here, and warned_ limits the log to one warning.
    if (!out && !warned_) {
      warned_ = true;
      Log::Warning("analytics: cannot write " + (store.parent_path() / fileName_).string() +
                   "; keeping what is sent in memory only");
    }
  }
  entries_.push_back(std::move(line));
  return true;
}

std::vector<Json> ServiceLog::Calls(std::string_view call) const {
  std::vector<Json> out;
  for (const Json& e : entries_) {
    auto it = e.find("call");
    if (it != e.end() && it->is_string() && it->get<std::string>() == call) out.push_back(e);
  }
  return out;
}

}  // namespace engine::sdk
