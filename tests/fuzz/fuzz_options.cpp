// Fuzz target: the command line. The input is the arguments separated by
// NUL bytes. Parsing never crashes, and a refusal is one non-empty line;
// accepted numbers are finite and within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"commuter-line"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  cl::app::Options o;
  std::string error;
  if (!cl::app::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) {
    if (error.empty() || error.find('\n') != std::string::npos || error.size() > 1000) std::abort();
    return 0;
  }
  auto within = [](double v, cl::app::OptionRange r) {
    return std::isfinite(v) && v >= r.low && v <= r.high;
  };
  if (!within(o.frameDuration, cl::app::kFrameRange) ||
      !within(o.traceEvery, cl::app::kTraceEveryRange) ||
      !within(o.maxSeconds, cl::app::kMaxSecondsRange) || o.level < 0 || o.level > 20)
    std::abort();
  return 0;
}
