// vorn: the game. With a display it opens a window; --headless runs the same loop undrawn.
#include <cstdio>

#include "app/Run.h"
#include "engine/platform/Display.h"

int main(int argc, char** argv) {
  vorn_app::ParseResult parsed = vorn_app::ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  const vorn_app::RunOptions& options = *parsed.options;

  if (options.storeSoakSeconds) return vorn_app::RunStoreSoak(options);
  vorn_app::PrepareRun(options);
  if (options.headless) return vorn_app::RunHeadless(options);
  if (options.screenshot.empty() && !engine::Display::WindowSystemAvailable()) {
    std::fprintf(stderr,
                 "vorn: no display found. Start a display (for example under Xvfb) or run with "
                 "--headless.\n");
    return 2;
  }
  return vorn_app::RunWithDisplay(options);
}
