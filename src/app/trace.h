// The trace of a run: one JSON object a line, every interval of unscaled
// time and at every scene change, with the probed objects' state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cl {
class Engine;
}

namespace cl::app {

class TraceWriter {
 public:
  ~TraceWriter();
  bool open(const std::string& file, std::vector<std::string> probes, double every,
            std::string& error);
  // Called after every frame with the run's unscaled time.
  void afterFrame(Engine& engine, double runTime, bool sceneChanged);
  // The last line of a run, unless this frame was just traced; then the
  // file is closed. False (see failure()) when any of the trace was lost.
  bool finish(Engine& engine, double runTime);
  bool isOpen() const { return out_ != nullptr; }
  // The trace could not be written (a full disk): the first error, one line
  // naming the file; nothing more is written.
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  void write(Engine& engine, double runTime);
  void fail();
  std::FILE* out_ = nullptr;
  std::string file_;
  std::string failure_;
  bool flushedOnce_ = false;
  std::vector<std::string> probes_;
  double every_ = 0.5;
  double next_ = 0;
  uint64_t lastFrame_ = ~0ull;
  std::string line_;
};

// JSON string quoting (the text of labels may hold anything).
void appendJsonString(std::string& out, const std::string& s);

}  // namespace cl::app
