// The level files of a run. At launch the library only notes which levels
// have a file; a level is read, built once into a scratch scene and checked
// against the game's rules the first time it is needed (a run starts in it,
// or its scene is about to be built), and that outcome holds for the rest of
// the run. Level scenes may be built on the loader thread, so every call is
// safe from there too.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "common/scene_table.h"
#include "content/level_file.h"
#include "platform/engine.h"

namespace cl::app {

// Reads level `level`'s file into `out`, builds it into a scratch scene of
// `engine` and checks what was built: the route and the scene rules. False
// with one error line naming the file.
bool checkLevelFile(Engine& engine, int level, content::LevelData& out, std::string& error);

class LevelLibrary {
 public:
  // Notes which levels have a file now; reads none of them.
  LevelLibrary();

  bool hasFile(int level) const;
  // Checks the level the first time it is asked for; later calls give the
  // same outcome. False with the file's one error line (also for a level
  // without a file).
  bool check(int level, std::string& error);
  // The data of a level whose check passed; null before or otherwise.
  const content::LevelData* data(int level) const;
  // The error line of a level whose check failed; empty otherwise.
  std::string error(int level) const;

 private:
  struct Entry {
    bool hasFile = false;
    bool checked = false;
    bool good = false;
    std::string error;
    content::LevelData data;
  };
  // Scratch scenes are built against an engine of their own, so that a check
  // touches nothing of the run: its random source, log and store.
  Engine scratch_;
  mutable std::mutex mutex_;
  std::array<Entry, kLevelCount> entries_;
};

}  // namespace cl::app
