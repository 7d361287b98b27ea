// The game's command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cl::app {

// The accepted ranges of the numbers on the command line (also in usageText).
struct OptionRange {
  double low, high;
};
constexpr OptionRange kFrameRange{0.001, 0.1};          // --frame: 1 ms to a tenth of a second
constexpr OptionRange kTraceEveryRange{0.001, 3600.0};  // --trace-every
constexpr OptionRange kMaxSecondsRange{0.0, 1e6};       // --max-seconds (0: the run's own limit)

struct Options {
  bool headless = false;
  int level = 0;  // 0: start at the start-up scene
  bool autopilot = false;
  bool monkey = false;  // random inputs from the seeded random source
  std::string dataDir;
  uint64_t seed = 1;
  std::string recordFile;
  std::string replayFile;
  std::string traceFile;
  std::vector<std::string> probes;
  double traceEvery = 0.5;
  double frameDuration = 1.0 / 60.0;
  double maxSeconds = 0;       // 0: the run's own limit
  std::string screenshotFile;  // window: a PNG of the last frame at the end
  bool quiet = false;
  bool noAds = false;        // turns all advertising off
  bool checkLevels = false;  // check every level file and the menu file, then exit
  bool help = false;
  bool version = false;
};

// Parses argv. On bad input returns false with one line in `error` naming
// the option and what was expected.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* usageText();

// A value as an error line shows it: control characters escaped (\n, \xNN),
// cut to about `limit` bytes with "..." at the end. `quotedValue` adds quotes.
std::string printable(std::string_view text, size_t limit = 200);
std::string quotedValue(std::string_view text, size_t limit = 60);

// Whether two names are one file: the same path however spelt (./x and x,
// a/../x), or two names of one existing file (a hard or symbolic link).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace cl::app
