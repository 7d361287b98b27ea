// Fuzz target: the level-file reader and builder, as the game runs them at
// start-up (read, build, plan the route, check the scene's rules).
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/level_builder.h"
#include "content/level_checker.h"
#include "content/level_file.h"
#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cl::Engine* engine = new cl::Engine();  // in-memory store, lives for the run
  std::string text(reinterpret_cast<const char*>(data), size);
  cl::content::LevelData level;
  std::string error;
  if (!cl::content::parseLevel(text, "fuzz.json", level, error)) return 0;
  cl::Scene scene(*engine, "fuzz", level.level + 1);
  if (!cl::content::buildLevel(scene, level, error)) return 0;
  cl::content::Route route;
  if (!cl::content::planRoute(scene, level, route, error)) return 0;
  (void)cl::content::checkLevelScene(scene);
  return 0;
}
