#pragma once

#include <string_view>

#include "engine/core/Json.h"

namespace engine {

// Fields that scenes and systems add to the one-line report a run prints at exit.
class RunReport {
 public:
  static void Set(std::string_view key, Json value);
  static const Json& fields();
  static void Clear();
};

}  // namespace engine
