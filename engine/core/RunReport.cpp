#include "engine/core/RunReport.h"

#include <string>

namespace engine {
namespace {
Json& Fields() {
  static Json fields = Json::object();
  return fields;
}
}  // namespace

void RunReport::Set(std::string_view key, Json value) { Fields()[std::string(key)] = std::move(value); }
const Json& RunReport::fields() { return Fields(); }
void RunReport::Clear() { Fields() = Json::object(); }

}  // namespace engine
