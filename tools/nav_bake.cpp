// nav-bake ROOT: builds every level file's scene as the game does and, for
// the levels with agents, writes the navigation mesh's tiles into
// ROOT/assets/nav/levelNN.nav. The game loads them in place of building the
// mesh when they were made from the same surfaces and settings. ./test runs
// it into a temporary folder and compares with the committed files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/level_catalogue.h"
#include "common/scene_table.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "platform/engine.h"
#include "platform/navigation.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nav-bake ROOT (writes ROOT/assets/nav)\n");
    return 2;
  }
  const fs::path out = fs::path(argv[1]) / "assets" / "nav";
  std::error_code ec;
  fs::create_directories(out, ec);
  int written = 0;
  for (int level = cl::firstLevel(); level <= cl::lastLevel(); ++level) {
    const std::string file = cl::content::levelFilePath(level);
    if (!fs::exists(file)) continue;
    cl::content::LevelData data;
    std::string error;
    if (!cl::content::loadLevelFile(file, data, error)) {
      std::fprintf(stderr, "nav-bake: %s\n", error.c_str());
      return 1;
    }
    cl::Engine engine;
    cl::Scene scene(engine, "bake", cl::sceneOfLevel(level));
    if (!cl::content::buildLevel(scene, data, error, /*withNavigation=*/false)) {
      std::fprintf(stderr, "nav-bake: %s\n", error.c_str());
      return 1;
    }
    if (scene.componentsOf<cl::NavMeshAgent>().empty()) continue;
    cl::NavBake bake;
    if (!cl::Navigation::of(scene).bake(bake, &error) ||
        !cl::writeNavBake((out / cl::content::navBakeFileName(level)).string(), bake, error)) {
      std::fprintf(stderr, "nav-bake: %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("nav-bake: %d meshes\n", written);
  return 0;
}
