#pragma once

// The JSON type by name only, for headers that pass it by reference: the full library is heavy
// to compile, and most users of those headers never touch JSON. Include engine/core/Json.h
// where values are made or read.
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine
