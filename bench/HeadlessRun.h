#pragma once

// A run set up as `vorn --headless --seed 3` starts one, for the benchmarks that build whole
// scenes: the profile in memory, fresh input, seed 3, a phone's 540x960 screen, the report
// cleared; flags adds further command-line flags (autoplay, until-outcome).

#include <initializer_list>

#include "engine/core/CommandLine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"

namespace vorn_bench {

inline void PrepareHeadlessRun(std::initializer_list<const char*> flags = {}) {
  engine::Prefs::OpenInMemory();
  engine::Input::Reset();
  engine::Random::InitState(3);
  engine::Application::SetHeadless(true);
  engine::Screen::SetResolution(540, 960);
  engine::CommandLine::Clear();
  engine::CommandLine::Set("seed", "3");
  for (const char* flag : flags) engine::CommandLine::Set(flag);
  engine::CommandLine::Set("headless");
  engine::RunReport::Clear();
}

inline void EndHeadlessRun() {
  engine::CommandLine::Clear();
  engine::Application::SetHeadless(false);
  engine::Log::SetConsoleEnabled(true);
}

}  // namespace vorn_bench
