/*
 * Sends log lines to one replaceable process-wide sink, at first the stderr printer. A LogCapture
 * installs itself as that sink and puts the previous one back when destroyed, so nested captures
 * must end in the reverse order of their creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
bool& VerboseFlag() {
  static bool verbose = false;
  return verbose;
}
void StderrSink(LogLevel level, std::string_view text) {
  // The filter sits in this sink and not in Write, so a replacement sink or a capture receives
  // debug lines whatever the verbose flag says.
  if (level == LogLevel::Debug && !VerboseFlag()) return;
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : level == LogLevel::Debug ? "debug: " : "";
  // A string_view need not end in a zero byte, so its length is passed along.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}
Log::Sink& CurrentSink() {
  static Log::Sink sink = StderrSink;
  return sink;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  if (CurrentSink()) CurrentSink()(level, text);
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void SetVerbose(bool verbose) { VerboseFlag() = verbose; }
bool Verbose() { return VerboseFlag(); }
Sink SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Debug: return "debug";
  }
  return "?";
}
}  // namespace Log

LogCapture::LogCapture(bool passThrough) : passThrough_(passThrough) {
  // The sink keeps a pointer to this object, which therefore must not be copied or moved. The text
  // is copied because the view may not outlive the call.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (passThrough_ && previous_) previous_(level, text);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  // Compares the whole text, not a part of it.
  for (const auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace engine
