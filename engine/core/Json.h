#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Declares to_json/from_json for a plain record with its fields in declared order; fields that
// are missing from the input keep their defaults.
#define VORN_JSON_RECORD(Type, ...) \
  NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)
