#include "engine/core/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

std::string ToCompactJson(const Json& j) {
  // Replace, not throw, on bad UTF-8: a log line or a report must never abort the run.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) {
      // The non-throwing parse does not say where it stopped; ask once more for the reason.
      try {
        const Json again = Json::parse(text.begin(), text.end());
        (void)again;
        *error = "invalid JSON";
      } catch (const Json::exception& e) {
        *error = e.what();
      }
    }
    return std::nullopt;
  }
  return j;
}

std::optional<Json> LoadJsonFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return ParseJson(text.str(), error);
}

}  // namespace engine
