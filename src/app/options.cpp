#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace cl::app {

namespace {

bool toDouble(const char* s, double& out) {
  if (!*s) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s, &end);
  return errno == 0 && end && *end == '\0';
}

bool toInt(const char* s, long long& out) {
  if (!*s) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return errno == 0 && end && *end == '\0';
}

}  // namespace

const char* usageText() {
  return "usage: commuter-line [options]\n"
         "  --headless            run without a window, as fast as possible\n"
         "  --level N             go straight into level N (1 to 20)\n"
         "  --autopilot           let the autopilot drive the level\n"
         "  --data-dir DIR        keep the saved progress in DIR\n"
         "  --seed N              seed of the game's random source (default 1)\n"
         "  --record FILE         write every input of the run to FILE\n"
         "  --replay FILE         play the inputs of FILE\n"
         "  --trace FILE          write a JSON line of the probes every --trace-every seconds\n"
         "  --probe PATH          scene path to trace (repeatable)\n"
         "  --trace-every S       trace interval in seconds of unscaled time (default 0.5)\n"
         "  --frame S             headless frame duration in seconds (default 1/60)\n"
         "  --max-seconds S       stop a headless run after S seconds of unscaled time\n"
         "  --screenshot FILE     in the window: write the last frame to FILE (PNG) at the end\n"
         "  --quiet               print no drive log\n"
         "  --no-ads              no advertisement is requested or shown\n"
         "  --help                show this text\n"
         "  --version             show the version\n";
}

bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = "option " + std::string(a) + ": expected " + what + " after it";
        return nullptr;
      }
      return argv[++i];
    };
    auto bad = [&](const char* what, const char* got) {
      error = "option " + std::string(a) + ": expected " + what + ", got \"" + got + "\"";
      return false;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--level") {
      const char* v = value("a level number 1 to 20");
      long long n;
      if (!v) return false;
      if (!toInt(v, n) || n < 1 || n > 20) return bad("a level number 1 to 20", v);
      o.level = static_cast<int>(n);
    } else if (a == "--seed") {
      const char* v = value("a whole number");
      long long n;
      if (!v) return false;
      if (!toInt(v, n) || n < 0) return bad("a whole number", v);
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--data-dir" || a == "--record" || a == "--replay" || a == "--trace" ||
               a == "--probe" || a == "--screenshot") {
      const char* v = value(a == "--data-dir" ? "a folder"
                            : a == "--probe"  ? "a scene path"
                                              : "a file");
      if (!v) return false;
      if (!*v) return bad(a == "--data-dir" ? "a folder" : "a name", v);
      if (a == "--data-dir") o.dataDir = v;
      if (a == "--record") o.recordFile = v;
      if (a == "--replay") o.replayFile = v;
      if (a == "--trace") o.traceFile = v;
      if (a == "--probe") o.probes.push_back(v);
      if (a == "--screenshot") o.screenshotFile = v;
    } else if (a == "--trace-every" || a == "--frame" || a == "--max-seconds") {
      const char* v = value("a number of seconds");
      double d;
      if (!v) return false;
      bool positive = a != "--max-seconds";
      if (!toDouble(v, d) || d < 0 || (positive && d <= 0) || d > 1e7)
        return bad(positive ? "a number of seconds above 0" : "a number of seconds", v);
      if (a == "--trace-every") o.traceEvery = d;
      if (a == "--frame") o.frameDuration = d;
      if (a == "--max-seconds") o.maxSeconds = d;
    } else {
      error = "unknown option \"" + std::string(a) + "\" (see --help)";
      return false;
    }
  }
  if (!o.probes.empty() && o.traceFile.empty()) {
    error = "option --probe: needs --trace FILE to write to";
    return false;
  }
  if (!o.recordFile.empty() && o.recordFile == o.replayFile) {
    error = "option --record: the same file as --replay";
    return false;
  }
  return true;
}

}  // namespace cl::app
