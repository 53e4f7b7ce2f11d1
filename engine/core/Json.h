#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Objects keep their keys in the order they were written (declared order for records).
using Json = nlohmann::ordered_json;

// One line, no spaces.
std::string ToCompactJson(const Json& j);
// Parses text; on failure returns nothing and, when error is given, says why.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Reads a whole file and parses it; a missing or unreadable file is an error too.
std::optional<Json> LoadJsonFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine

namespace engine::json_detail {
// Reads one record field; a missing key or a value of the wrong type keeps the default, so a
// stored record from an older or damaged file still loads.
template <typename T>
void ReadField(const Json& j, const char* key, T& field) {
  if (!j.is_object()) return;
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    T value = it->template get<T>();
    field = std::move(value);
  } catch (const Json::exception&) {
  }
}
}  // namespace engine::json_detail

#define VORN_JSON_TO_FIELD(v1) nlohmann_json_j[#v1] = nlohmann_json_t.v1;
#define VORN_JSON_FROM_FIELD(v1) \
  ::engine::json_detail::ReadField(nlohmann_json_j, #v1, nlohmann_json_t.v1);

// Declares to_json/from_json for a plain record, written with its fields in declared order;
// fields missing from the input, or of the wrong type, keep their defaults.
#define VORN_JSON_RECORD(Type, ...)                                                     \
  inline void to_json(::engine::Json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
    nlohmann_json_j = ::engine::Json::object();                                         \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VORN_JSON_TO_FIELD, __VA_ARGS__))          \
  }                                                                                     \
  inline void from_json(const ::engine::Json& nlohmann_json_j, Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VORN_JSON_FROM_FIELD, __VA_ARGS__))        \
  }
