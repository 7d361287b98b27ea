// Fuzz target: input files. Every line is read as the replay reads it; a
// line that reads back is written as a recording writes it, and that must
// read back to the same text. Errors are one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at <= text.size();) {
    size_t eol = text.find('\n', at);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(at, eol - at);
    at = eol + 1;
    cl::app::ScriptedInput in;
    std::string error;
    bool empty = false;
    if (!cl::app::parseInputLine(line, in, error, empty)) {
      if (error.empty() || error.find('\n') != std::string::npos) std::abort();
      continue;
    }
    if (empty) continue;
    std::string written = cl::app::formatInput(in);
    cl::app::ScriptedInput again;
    if (!cl::app::parseInputLine(written, again, error, empty) || empty) std::abort();
    if (cl::app::formatInput(again) != written) std::abort();
  }
  return 0;
}
