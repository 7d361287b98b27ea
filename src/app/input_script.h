// Input scripts: the recorded inputs of a run, one a line,
//   SECONDS ACTION PATH [VALUE]
// SECONDS is unscaled frame time since the run started; ACTION one of click,
// press, release, set (VALUE is the number), key-down, key-up (PATH is the
// key's name); '#' starts a comment.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/input.h"

namespace cl {
class Engine;
class Scene;
}  // namespace cl

namespace cl::app {

enum class InputAction { Click, Press, Release, Set, KeyDown, KeyUp };

struct ScriptedInput {
  double seconds = 0;
  InputAction action = InputAction::Click;
  std::string path;  // scene path, or key name for key actions
  float value = 0;
};

// The largest input file read (a longer one, or an endless device, is an
// error), the largest SECONDS and the largest VALUE of a set.
constexpr size_t kMaxInputFileBytes = size_t{16} << 20;
constexpr double kMaxInputSeconds = 1e9;
constexpr double kMaxInputValue = 1e9;

// Reads a whole input file (at most kMaxInputFileBytes); on failure returns
// false with one error line naming the file.
bool readInputText(const std::string& file, std::string& text, std::string& error);
// Reads a script; on bad input returns false with one error naming the file,
// the line and what was expected.
bool readInputScript(const std::string& file, std::vector<ScriptedInput>& out, std::string& error);
bool parseInputLine(const std::string& line, ScriptedInput& out, std::string& error, bool& empty);
std::string formatInput(const ScriptedInput& in);

const char* keyName(Key k);
bool keyFromName(const std::string& name, Key& out);

// Applies inputs to the current scene (widgets by path, keys to the engine's
// input) and, when recording, writes each applied input.
class InputSink {
 public:
  explicit InputSink(Engine& engine) : engine_(engine) {}
  ~InputSink();
  bool record(const std::string& file, std::string& error);
  // Applies now; `runTime` is the unscaled time since the run began. Returns
  // false (with a message) when the input could not be applied.
  bool apply(const ScriptedInput& in, double runTime, std::string& error);
  // Writes an input the front end applied itself (recording only).
  void write(const ScriptedInput& in, double runTime);
  // The recording could not be written (a full disk): the first error, one
  // line naming the file; the recording stops there.
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // Ends the recording; false (see failure()) when any of it was lost.
  bool close();

 private:
  void fail(const char* what);
  Engine& engine_;
  std::FILE* out_ = nullptr;
  std::string file_;
  std::string failure_;
};

}  // namespace cl::app
