// The committed navigation meshes: every level with agents has one, and the
// level's scene loads it in place of building the mesh, tile for tile
// what a build makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/level_catalogue.h"
#include "common/scene_table.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "platform/engine.h"
#include "platform/navigation.h"

namespace cl::content {
namespace {

TEST(BakedNavigation, EveryLevelWithAgentsLoadsItsBakedMesh) {
  int baked = 0;
  for (int level = firstLevel(); level <= lastLevel(); ++level) {
    const std::string file = levelFilePath(level);
    if (!std::filesystem::exists(file)) continue;
    LevelData data;
    std::string error;
    ASSERT_TRUE(loadLevelFile(file, data, error)) << error;
    Engine engine;
    Scene scene(engine, "level", sceneOfLevel(level));
    ASSERT_TRUE(buildLevel(scene, data, error)) << error;
    if (scene.componentsOf<NavMeshAgent>().empty()) {
      EXPECT_FALSE(std::filesystem::exists(navBakeFilePath(level))) << level;
      continue;
    }
    Navigation& nav = Navigation::of(scene);
    EXPECT_TRUE(nav.loadedBake()) << file << ": no baked mesh or a stale one; run nav-bake";
    // The same tiles, linked the same way, as the mesh built afresh.
    const auto loaded = nav.tileBytes();
    nav.bakedTilesFile.clear();
    ASSERT_TRUE(nav.build(&error)) << error;
    EXPECT_EQ(nav.tileBytes(), loaded) << file;
    for (const LogLine& line : engine.log().lines())
      EXPECT_NE(line.level, LogLevel::Error) << line.text;
    ++baked;
  }
  EXPECT_GT(baked, 0);
}

}  // namespace
}  // namespace cl::content
