// The campaign autopilot: plays the whole game from launch through the same
// widgets a player touches. It answers the consent question, goes through
// the menu to the first open level it has not completed (the station
// catalogue through the passenger-train button, then the race catalogue),
// lets the level autopilot drive it, presses Next, and so on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/input_script.h"
#include "app/level_library.h"

namespace cl {
class Engine;
class PreferenceStore;
}  // namespace cl

namespace cl::app {

class MenuAutopilot {
 public:
  // `levels`: the run's level files; `say` writes a line of the drive log.
  MenuAutopilot(Engine& engine, InputSink& sink, const LevelLibrary& levels,
                std::function<void(const std::string&)> say)
      : engine_(engine), sink_(sink), levels_(levels), say_(std::move(say)) {}

  void step(double runTime);
  // The level the campaign needed has no level file: why, or empty.
  const std::string& missing() const { return missing_; }
  // The level the campaign played has a level file with an error, found
  // when its scene was built: the file's error line, or empty.
  const std::string& brokenFile() const { return broken_; }

  // The first level open on the store that is not completed yet (level 20
  // counts as never completed).
  static int nextLevelToPlay(const PreferenceStore& prefs);

 private:
  bool shown(const std::string& path) const;
  void click(const std::string& path, double runTime, const std::string& step);

  Engine& engine_;
  InputSink& sink_;
  const LevelLibrary& levels_;
  std::function<void(const std::string&)> say_;
  std::unique_ptr<Autopilot> level_;
  int levelScene_ = -1;
  const void* scene_ = nullptr;
  double lastAction_ = -1;
  std::string missing_;
  std::string broken_;
};

}  // namespace cl::app
