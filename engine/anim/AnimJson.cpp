/*
 * Reads JSON files and turns asset-relative names into full paths, answering failure with an empty
 * optional and, if the caller passed a string, a reason. ResolveAssetPath judges only the text of
 * a path, not whether a file exists there; ReadFile opens whatever path it is given, so a name
 * taken from an asset goes through ResolveAssetPath first.
 */
#include "engine/anim/AnimJson.h"

#include "engine/core/AssetPaths.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine::animjson {

std::string LimitText(float limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(limit));
  return text;
}

std::optional<Json> ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::exception& e) {
    if (error) *error = std::string("is not valid JSON (") + e.what() + ")";
    return std::nullopt;
  }
}

std::optional<std::string> ResolveAssetPath(std::string_view relative, std::string* error) {
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (relative.empty()) return refuse("is empty");
  if (relative.front() == '/') return refuse("must be relative to the assets directory");
  if (relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos)
    return refuse("holds a character that paths of assets never use");
  std::string_view rest = relative;
  // Walks the path one component at a time and refuses only a component that is exactly two dots:
  // "a/../b" stops at its second part, while "walk..json" passes as an ordinary name.
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") return refuse("must not leave the assets directory");
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  const std::string& root = AssetsDir();
  if (root.empty()) return refuse("cannot be found: no assets folder");
  return root + "/" + std::string(relative);
}

}  // namespace engine::animjson
