// A level file of tests/level/fixtures built as the engine's current scene
// (level 1's scene number), for tests that drive small made-up levels.
#pragma once

#include <memory>
#include <string>

#include "content/level_builder.h"
#include "content/level_file.h"
#include "level/game_master.h"
#include "platform/engine.h"
#include "train/train_collision_script.h"

namespace cl {

inline std::string fixtureFile(const char* name) {
  return std::string(CL_SOURCE_ASSETS) + "/../tests/level/fixtures/" + name;
}

struct FixtureLevel {
  content::LevelData level;
  Engine engine;
  Scene* scene = nullptr;
  std::string error;

  // Reads and builds the file and makes it the current scene; false with
  // `error` set when it cannot.
  bool load(const char* name) {
    if (!content::loadLevelFile(fixtureFile(name), level, error)) return false;
    auto s = std::make_unique<Scene>(engine, name, 2);
    if (!content::buildLevel(*s, level, error)) return false;
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    return true;
  }

  // The built level's game master and the train's own collision handler.
  GameMaster* gameMaster() const { return scene->findAny(content::kGameMaster)->get<GameMaster>(); }
  TrainCollisionScript* handler() const { return gameMaster()->TrainCollisionScriptScript.get(); }
};

}  // namespace cl
