/*
 * Keeps one process-wide JSON object of named fields and counts how often it was emptied.
 */
#include "engine/core/RunReport.h"

#include <string>

namespace engine {
namespace {
Json& Fields() {
  static Json fields = Json::object();
  return fields;
}
std::uint64_t g_clears = 0;
}  // namespace

// Setting a key again replaces its earlier value.
void RunReport::Set(std::string_view key, Json value) {
  Fields()[std::string(key)] = std::move(value);
}
const Json& RunReport::fields() {
  return Fields();
}
void RunReport::Clear() {
  Fields() = Json::object();
  ++g_clears;
}
std::uint64_t RunReport::clears() {
  return g_clears;
}

}  // namespace engine
