// The game's log: fixed debug texts at information, warning or error level.
// Headless runs and tests capture the lines; nothing goes to a file.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace cl {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool echoed = false;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  const std::deque<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }
  // Echo to standard error as lines arrive (warnings and errors always echo
  // when set to Warning; Info echoes everything). Turning it on first echoes
  // the kept lines written before, so that nothing said while starting up
  // (a damaged store moved aside) passes in silence.
  void setEcho(bool echo, LogLevel minimum = LogLevel::Warning);
  // Keep at most this many lines (oldest dropped); 0 keeps none.
  void setCapacity(size_t capacity) { capacity_ = capacity; }

 private:
  std::deque<LogLine> lines_;  // the newest `capacity_` lines
  bool echo_ = false;
  LogLevel echoMinimum_ = LogLevel::Warning;
  size_t capacity_ = 100000;

  void echoLine(LogLevel level, std::string_view text) const;
};

}  // namespace cl
