#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The options the program was started with, for the content that needs them (the autoplay
// pilot, say). Flags without a value are stored with an empty value.
class CommandLine {
 public:
  static void Set(std::string key, std::string value = {});
  static bool Has(std::string_view key);
  static std::string Get(std::string_view key, std::string_view fallback = {});
  static void Clear();
};

}  // namespace engine
