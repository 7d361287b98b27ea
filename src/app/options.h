// The game's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cl::app {

struct Options {
  bool headless = false;
  int level = 0;  // 0: start at the start-up scene
  bool autopilot = false;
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
  bool noAds = false;  // turns all advertising off
  bool help = false;
  bool version = false;
};

// Parses argv. On bad input returns false with one line in `error` naming
// the option and what was expected.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* usageText();

}  // namespace cl::app
