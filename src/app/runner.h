// A run of the game: the engine with its scene table, the level content, the
// input sources (autopilot, replay), the recording, the trace and the drive
// log. The headless runner loops over fixed frames; the desktop front end
// calls beforeFrame/afterFrame around its real-time frames.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot.h"
#include "app/input_script.h"
#include "app/level_library.h"
#include "app/menu_autopilot.h"
#include "app/options.h"
#include "app/trace.h"
#include "content/level_file.h"
#include "content/menu_file.h"
#include "menu/outside_links.h"
#include "platform/engine.h"

namespace cl::app {

enum class LevelResult { Undecided, Completed, Failed };

class Session {
 public:
  Session() = default;
  ~Session();
  // Sets everything up and requests the first scene. On bad input returns
  // false with one error line.
  bool init(const Options& options, std::string& error);
  Engine& engine() { return *engine_; }

  // One headless frame of a run that began when the clock's real time was
  // `start`: inputs, the frame, then what follows it. False, with nothing
  // done, once the run has finished.
  bool step(double start = 0);
  // Around every frame: `runTime` is the unscaled time since the run began.
  void beforeFrame(double runTime);
  // A window's player acts on the widgets and keys directly: record that.
  void recordFrontEndInput();
  void afterFrame(double runTime);
  // Headless: the run is over (result decided and nothing more scripted,
  // quit, or out of time).
  bool finished(double runTime) const;
  int exitCode() const;
  void printSummary();
  // The run is over: the trace's last line, the outputs closed. False with
  // one error line when the trace or the recording could not be written.
  bool finish(double runTime, std::string& error);
  // An output failed during the run (the run then asks to quit).
  bool outputFailed() const;

 private:
  void say(const std::string& line);
  // A line said in parts, so that an event of the game builds no string.
  void say(std::initializer_list<std::string_view> parts);
  void observe();

  bool campaign() const { return options_.level == 0; }

  Options options_;
  // The menu file, the outside links and the level library outlive the
  // engine: scenes built from them may still be building when the run ends.
  content::MenuData menu_;
  OutsideLinks links_;
  std::unique_ptr<LevelLibrary> library_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputSink> sink_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<Monkey> monkey_;
  std::unique_ptr<MenuAutopilot> campaign_;
  int lastCompleted_ = 0;  // the level last completed in this run
  std::vector<ScriptedInput> replay_;
  size_t nextInput_ = 0;
  TraceWriter trace_;
  LevelResult result_ = LevelResult::Undecided;
  double decidedAt_ = 0;
  // Drive log state of the current scene.
  const void* observed_ = nullptr;
  const content::LevelData* observedLevel_ = nullptr;  // null: not a playable level
  bool stopMulti_ = false, stopFinal_ = false, doorsOpen_ = false, crossed_ = false;
  bool completeShown_ = false, failedShown_ = false, leftLit_ = false, rightLit_ = false;
  std::vector<bool> junctions_;
};

// The headless run: exit code 0 completed (with --level, that level; from
// launch with the autopilot, level 20; from launch without it, quit from
// the menu), 1 failed, undecided or a level missing, 2 bad input.
int runHeadless(const Options& options);

}  // namespace cl::app
