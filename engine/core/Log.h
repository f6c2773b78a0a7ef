#pragma once
// Log lines by level. The default sink writes to stderr and leaves out debug lines unless asked
// for (SetVerbose); tests capture every line with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// Developer chatter: hidden on stderr unless verbose.
void Debug(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Replaces the default stderr sink (the app may add a file); returns the previous one.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);
const char* LevelName(LogLevel level);
// Whether the default stderr sink shows debug lines (off by default).
void SetVerbose(bool verbose);
bool Verbose();
}  // namespace Log

// Collects every line written while it lives (nesting allowed); lines still reach the outer sink
// only when `passThrough` is set.
class LogCapture {
 public:
  explicit LogCapture(bool passThrough = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  Log::Sink previous_;
  bool passThrough_;
};

}  // namespace engine
