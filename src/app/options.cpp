/*
 * Turns the command line into an Options value, or into one error line about the first thing found
 * wrong. parseOptions goes through argv once, passes numbers to the strict parsers in the unnamed
 * namespace, and then checks the rules that span several options, ending with sameFile on the file
 * names. Options is filled in as the arguments are read, so after a failure it may hold part of
 * them. Text taken from the user goes into error lines through printable or quotedValue.
 */
#include "app/options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cl::app {

namespace fs = std::filesystem;

namespace {

// Digits from `s` on; returns the first character that is not one.
const char* skipDigits(const char* s) {
  while (*s >= '0' && *s <= '9') ++s;
  return s;
}

// Plain decimal numbers only: an optional '-', digits, and optionally a
// point with more digits. No blanks, no '+', no exponent, no hexadecimal.
bool toDouble(const char* s, double& out) {
  // The comparison adds 1 or 0, so for "-0.5" p points at the first 0, and for "0.5" it equals s.
  const char* p = s + (*s == '-');
  const char* q = skipDigits(p);
  // At least one digit must come before the point: "-", ".5" and an empty string end here.
  if (q == p) return false;
  if (*q == '.') {
    const char* r = skipDigits(q + 1);
    // A point needs a digit after it, so "5." is refused.
    if (r == q + 1) return false;
    q = r;
  }
  // Anything left over refuses the whole text: in "1e3" the scan stops at the e, in "0.5s" at the
  // s.
  if (*q) return false;
  // strtod reports a range error through errno and does not clear it on success, so an old value
  // would make a good number look bad.
  errno = 0;
  out = std::strtod(s, nullptr);
  return errno == 0 && std::isfinite(out);
}

// Digits only.
bool toWhole(const char* s, unsigned long long& out) {
  // The empty string needs its own test, because skipDigits would stop at its terminator and let
  // it pass. A "-1" fails here too; strtoull would accept it and wrap it to a huge number.
  if (!*s || *skipDigits(s)) return false;
  errno = 0;
  out = std::strtoull(s, nullptr, 10);
  // 18446744073709551615 still fits; one more sets ERANGE and is refused.
  return errno == 0;
}

// %g drops trailing zeros, so 3600.0 is shown as 3600 and 0.001 stays 0.001.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// The limit counts bytes of the input, not of the result: an escape turns one byte into up to four
// characters, and the dots come on top.
std::string printable(std::string_view text, size_t limit) {
  std::string out;
  // For example, with limit 4 and a two-byte character at bytes 3 and 4, text[4] is a continuation
  // byte, so the cut moves back to 3 and the character is dropped whole.
  size_t cut = text.size() > limit ? limit : text.size();
  // Never end inside a character of several bytes.
  if (cut < text.size())
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  for (size_t i = 0; i < cut; ++i) {
    // Plain char may be signed; without the cast, bytes of UTF-8 text could count as below 0x20
    // and be escaped.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (cut < text.size()) out += "...";
  return out;
}

std::string quotedValue(std::string_view text, size_t limit) {
  std::string out(1, '"');
  out += printable(text, limit);
  out += '"';
  return out;
}

// Tries the strongest evidence first: identity on disk when both files exist, then resolved paths,
// and last the paths as text. An output that has not been created yet has nothing but its path to
// compare.
bool sameFile(const std::string& a, const std::string& b) {
  // An option that was not given has an empty name; two of those must not count as a clash.
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  struct stat sa {
  }, sb{};
  bool bothExist = ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0;
  // Two runs' outputs may both go to a device (/dev/null, a terminal).
  if (bothExist && S_ISCHR(sa.st_mode)) return false;
  if (bothExist) {
    // This sees through hard and symbolic links. If it fails, the path comparison below decides.
    bool same = fs::equivalent(a, b, ec1);
    if (!ec1) return same;
  }
  // weakly_canonical resolves the links in the part of the path that exists and tidies the rest as
  // text, so the last component may be missing.
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ec1), ec1);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, ec2), ec2);
  if (ec1 || ec2) return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
  return pa == pb;
}

// The ranges and defaults in this text are written by hand, so a change to the range constants or
// to the defaults in Options has to be repeated here.
const char* usageText() {
  return "usage: commuter-line [options]\n"
         "  --headless            run without a window, as fast as possible\n"
         "  --level N             go straight into level N (1 to 20)\n"
         "  --autopilot           let the autopilot drive the level\n"
         "  --monkey              random inputs on whatever is shown (seeded by --seed)\n"
         "  --data-dir DIR        keep the saved progress in DIR\n"
         "  --seed N              seed of the game's random source, 0 to 2^64-1 (default 1)\n"
         "  --record FILE         write every input of the run to FILE\n"
         "  --replay FILE         play the inputs of FILE\n"
         "  --trace FILE          write a JSON line of the probes every --trace-every seconds\n"
         "  --probe PATH          scene path to trace (repeatable)\n"
         "  --trace-every S       trace interval in seconds of unscaled time, 0.001 to 3600\n"
         "                        (default 0.5)\n"
         "  --frame S             headless frame duration in seconds, 0.001 to 0.1\n"
         "                        (default 1/60)\n"
         "  --max-seconds S       stop a run after S seconds of unscaled time, 0 to 1000000\n"
         "                        (default 0: a headless run stops after an hour)\n"
         "  --screenshot FILE     in the window: write the last frame to FILE (PNG) at the end\n"
         "  --quiet               print no drive log\n"
         "  --no-ads              no advertisement is requested or shown\n"
         "  --check-levels        build and check every level file and the menu file, print\n"
         "                        each error and exit (0: all good, 2: errors)\n"
         "  --help                show this text\n"
         "  --version             show the version\n";
}

// A repeated option overwrites its earlier value, except --probe, which adds to a list.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string name = printable(a, 40);
    // Takes the next argument whatever it looks like, even if it starts with "--", and moves i
    // past it so that the loop does not read it as an option. On null the error is already set and
    // the caller just returns false.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = "option " + name + ": expected " + what + " after it";
        return nullptr;
      }
      return argv[++i];
    };
    auto bad = [&](const std::string& what, const char* got) {
      error = "option " + name + ": expected " + what + ", got " + quotedValue(got);
      return false;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad argument after --help still makes the call fail.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--monkey") {
      o.monkey = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--check-levels") {
      o.checkLevels = true;
    } else if (a == "--level") {
      const char* v = value("a level number 1 to 20");
      unsigned long long n;
      if (!v) return false;
      // The range is checked before the cast to int, so a huge number cannot wrap into 1 to 20.
      if (!toWhole(v, n) || n < 1 || n > 20) return bad("a level number 1 to 20", v);
      o.level = static_cast<int>(n);
    } else if (a == "--seed") {
      const char* what = "a whole number 0 to 18446744073709551615";
      const char* v = value(what);
      unsigned long long n;
      if (!v) return false;
      if (!toWhole(v, n)) return bad(what, v);
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--data-dir" || a == "--record" || a == "--replay" || a == "--trace" ||
               a == "--probe" || a == "--screenshot") {
      const char* v = value(a == "--data-dir" ? "a folder"
                            : a == "--probe"  ? "a scene path"
                                              : "a file");
      if (!v) return false;
      // An empty name is refused because an empty string in Options stands for an option that was
      // not given.
      if (!*v) return bad(a == "--data-dir" ? "a folder" : "a name", v);
      if (a == "--data-dir") o.dataDir = v;
      if (a == "--record") o.recordFile = v;
      if (a == "--replay") o.replayFile = v;
      if (a == "--trace") o.traceFile = v;
      if (a == "--probe") o.probes.push_back(v);
      if (a == "--screenshot") o.screenshotFile = v;
    } else if (a == "--trace-every" || a == "--frame" || a == "--max-seconds") {
      const OptionRange r = a == "--frame"         ? kFrameRange
                            : a == "--trace-every" ? kTraceEveryRange
                                                   : kMaxSecondsRange;
      // Built from the same constants that are checked below, so the message and the test agree.
      std::string what = "a number of seconds from " + number(r.low) + " to " + number(r.high);
      const char* v = value(what.c_str());
      double d;
      if (!v) return false;
      if (!toDouble(v, d) || d < r.low || d > r.high) return bad(what, v);
      if (a == "--trace-every") o.traceEvery = d;
      if (a == "--frame") o.frameDuration = d;
      if (a == "--max-seconds") o.maxSeconds = d;
    } else {
      error = "unknown option " + quotedValue(a) + " (see --help)";
      return false;
    }
  }
  // Checked after the loop, so --probe may come before --trace.
  if (!o.probes.empty() && o.traceFile.empty()) {
    error = "option --probe: needs --trace FILE to write to";
    return false;
  }
  if (o.autopilot && o.monkey) {
    error = "option --monkey: cannot be combined with --autopilot";
    return false;
  }
  // No output may overwrite an input or another output.
  struct Named {
    const char* option;
    const std::string* file;
  } files[] = {{"--trace", &o.traceFile},
               {"--record", &o.recordFile},
               {"--screenshot", &o.screenshotFile},
               {"--replay", &o.replayFile}};
  // The input, --replay, stands last, so the two loops compare all six pairs once, and the replay
  // file with each of the three outputs. A new entry needs both bounds raised, and outputs must
  // stay ahead of the input.
  for (size_t x = 0; x < 3; ++x)
    for (size_t y = x + 1; y < 4; ++y)
      if (sameFile(*files[x].file, *files[y].file)) {
        error = std::string("option ") + files[x].option + ": " + quotedValue(*files[x].file) +
                " is the same file as " + files[y].option + " " + quotedValue(*files[y].file);
        return false;
      }
  return true;
}

}  // namespace cl::app
