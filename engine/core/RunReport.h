#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

// Fields that scenes and systems add to the one-line report a run prints at exit.
class RunReport {
 public:
  static void Set(std::string_view key, Json value);
  static const Json& fields();
  static void Clear();
  // Grows with every Clear: what publishes fields only when they change compares it.
  static std::uint64_t clears();
};

}  // namespace engine
