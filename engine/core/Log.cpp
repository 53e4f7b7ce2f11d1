/*
 * Sends each line to stderr and to the registered sinks, all through Log::Write. The sinks and
 * console settings sit in one static built on first use, so logging works even during static
 * initialisation. LogCapture is a sink that registers itself for its own lifetime.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Levels compare in declaration order: with consoleLevel at Warning, Info is skipped and Error
  // is printed.
  if (s.consoleEnabled && level >= s.consoleLevel) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.sinks.empty()) return;
  const LogLine line{level, std::string(text)};
  // A sink may remove itself while we call it; walk a copy.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  // Ids only grow, so a removed sink's id is not handed out again.
  return s.nextId++;
}

void Log::RemoveSink(int id) {
  std::erase_if(State().sinks, [id](const auto& e) { return e.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() {
  // The sink holds this, so the capture must stay at one address and unregister in its destructor.
  id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

// An empty fragment is found in any text, so the default counts every line of the level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
