/*
 * Keeps the program's options in one process-wide map.
 */
#include "engine/core/CommandLine.h"

namespace engine {
namespace {
// Built on first use, so callers need no initialisation order. The transparent std::less<> lets
// find take a string_view without creating a string.
std::map<std::string, std::string, std::less<>>& Options() {
  static std::map<std::string, std::string, std::less<>> options;
  return options;
}
}  // namespace

// Setting a key again replaces its value.
void CommandLine::Set(std::string key, std::string value) { Options()[std::move(key)] = std::move(value); }
bool CommandLine::Has(std::string_view key) { return Options().find(key) != Options().end(); }
std::string CommandLine::Get(std::string_view key, std::string_view fallback) {
  auto it = Options().find(key);
  return it == Options().end() ? std::string(fallback) : it->second;
}
void CommandLine::Clear() { Options().clear(); }

}  // namespace engine
