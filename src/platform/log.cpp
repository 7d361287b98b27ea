#include "platform/log.h"

#include <cstdio>
#include <string>

namespace cl {

void Log::echoLine(LogLevel level, std::string_view text) const {
  const char* tag = level == LogLevel::Error     ? "error"
                    : level == LogLevel::Warning ? "warning"
                                                 : "info";
  // One line on the terminal, whatever the text holds (a file name with a
  // line break in it): control characters are escaped.
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative and have them
    // escaped; a tab becomes \x09.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, c == '\n' ? "\\n" : "\\x%02x", u);
      line += buf;
    } else {
      line += c;
    }
  }
  std::fprintf(stderr, "%s: %s\n", tag, line.c_str());
}

void Log::write(LogLevel level, std::string_view text) {
  bool echo = echo_ && level >= echoMinimum_;
  if (echo) echoLine(level, text);
  if (capacity_ == 0) return;
  if (lines_.size() < capacity_) {
    lines_.push_back({level, std::string(text), echo});
    return;
  }
  // Full: the oldest line's text takes the new one, in the storage it has.
  LogLine line = std::move(lines_.front());
  lines_.pop_front();
  line.level = level;
  line.text.assign(text);
  line.echoed = echo;
  lines_.push_back(std::move(line));
}

void Log::setEcho(bool echo, LogLevel minimum) {
  echo_ = echo;
  echoMinimum_ = minimum;
  if (!echo_) return;
  for (LogLine& l : lines_)
    if (!l.echoed && l.level >= echoMinimum_) {
      echoLine(l.level, l.text);
      l.echoed = true;
    }
}

bool Log::contains(std::string_view text) const {
  return count(text) > 0;
}

size_t Log::count(std::string_view text) const {
  size_t n = 0;
  // The whole line must match; part of a line does not count.
  for (auto& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

}  // namespace cl
