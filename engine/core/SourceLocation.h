#pragma once
// Where a call was made from, for messages that name their caller. The web build's standard
// library has no <source_location> yet; its compiler gives the same facts through builtins.
#if __has_include(<source_location>)
#include <source_location>
namespace engine {
using SourceLocation = std::source_location;
}
#else
#include <cstdint>
namespace engine {
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation s;
    s.file_ = file;
    s.function_ = function;
    s.line_ = line;
    return s;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
};
}  // namespace engine
#endif
