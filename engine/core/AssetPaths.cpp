/*
 * Finds the asset and font folders by trying a list of candidates in order and caching the first
 * that fits. Both lookups put the environment variable first, then places relative to the
 * executable, then a fallback that depends on the build.
 */
#include "engine/core/AssetPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// No value means not searched yet; an empty string means searched and not found, so a failure is
// also cached and logged only once.
std::optional<std::string> cachedAssets;
std::optional<std::string> cachedFonts;

std::string ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable link the result is empty, and callers leave out the places relative to the
  // executable.
  if (ec) return {};
  return exe.parent_path().string();
}

bool IsDir(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes an unreadable path count as no folder instead of throwing.
  return !path.empty() && fs::is_directory(path, ec);
}

std::string FirstDir(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    // Normalising removes the detour: /opt/bin/../share/vorn/assets becomes
    // /opt/share/vorn/assets.
    if (IsDir(c)) return fs::path(c).lexically_normal().string();
  }
  return {};
}

std::string EnvDir(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

}  // namespace

const std::string& AssetsDir() {
  if (cachedAssets) return *cachedAssets;
  const std::string env = EnvDir("VORN_ASSETS_DIR");
  const std::string exe = ExecutableDir();
  std::vector<std::string> candidates;
  if (!env.empty()) {
    // A wrong folder only earns a warning: FirstDir skips it and goes on to the next candidate.
    if (!IsDir(env)) Log::Warning("VORN_ASSETS_DIR " + env + " is not a folder; looking elsewhere");
    candidates.push_back(env);
  }
  if (!exe.empty()) {
    candidates.push_back(exe + "/assets");
    candidates.push_back(exe + "/../share/vorn/assets");
  }
#ifdef __EMSCRIPTEN__
  candidates.push_back("/assets");  // packed into the page's data file
#elif defined(VORN_SOURCE_ASSETS_DIR)
  candidates.push_back(VORN_SOURCE_ASSETS_DIR);
#endif
  cachedAssets = FirstDir(candidates);
  if (cachedAssets->empty()) {
    Log::Error("no assets folder found (set VORN_ASSETS_DIR, or install the game with its data)");
  } else {
    Log::Info("assets from " + *cachedAssets);
  }
  return *cachedAssets;
}

const std::string& FontsDir() {
  if (cachedFonts) return *cachedFonts;
  const std::string exe = ExecutableDir();
  std::vector<std::string> candidates;
  const std::string env = EnvDir("VORN_FONT_DIR");
  if (!env.empty()) candidates.push_back(env);
  if (!exe.empty()) {
    candidates.push_back(exe + "/fonts");
    candidates.push_back(exe + "/../share/vorn/fonts");
  }
#ifdef __EMSCRIPTEN__
  candidates.push_back("/fonts");
#else
  candidates.push_back("/usr/share/fonts/truetype/dejavu");
#endif
  for (const std::string& c : candidates) {
    std::error_code ec;
    // The test is for the font file, not the folder, so an existing folder without it does not end
    // the search.
    if (fs::is_regular_file(c + "/DejaVuSans.ttf", ec)) {
      cachedFonts = fs::path(c).lexically_normal().string();
      return *cachedFonts;
    }
  }
  Log::Error("no DejaVu fonts found (set VORN_FONT_DIR, or install fonts-dejavu-core)");
  cachedFonts = std::string();
  return *cachedFonts;
}

void ResetAssetPathsForTesting() {
  cachedAssets.reset();
  cachedFonts.reset();
}

}  // namespace engine
