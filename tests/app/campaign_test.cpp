// The whole game from launch: the campaign autopilot on an empty store.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "common/level_catalogue.h"
#include "content/menu_builder.h"
#include "menu/menu_paths.h"
#include "menu/menu_script.h"
#include "menu/preference_keys.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

Options campaignOptions(const fs::path& dir) {
  Options o;
  o.headless = true;
  o.autopilot = true;
  o.quiet = true;
  o.dataDir = dir.string();
  return o;
}

// Every level of the catalogue, in order, from launch: consent, the menu,
// each level played and left through Next, until level 20 is completed.
TEST(Campaign, FromAnEmptyStoreCompletesEveryLevelInOrderAndExits0) {
  fs::path dir = fs::temp_directory_path() / ("cl-campaign-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(campaignOptions(dir), error)) << error;
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  std::vector<int> levelScenes;
  while (session.step()) {
    const int index = engine.scenes().currentIndex();
    if (index >= 2 && (levelScenes.empty() || levelScenes.back() != index))
      levelScenes.push_back(index);
  }
  EXPECT_EQ(session.exitCode(), 0);
  std::vector<int> expected;
  for (int level = firstLevel(); level <= lastLevel(); ++level)
    expected.push_back(catalogueEntry(level)->sceneIndex);
  EXPECT_EQ(levelScenes, expected);
  const PreferenceStore& p = engine.prefs();
  for (int level = 2; level <= lastLevel(); ++level)
    EXPECT_EQ(p.readInt(prefkeys::unlockedLevel(level)), 1) << level;
  EXPECT_EQ(p.readInt(prefkeys::HighScoreDB.name), 300 * kCatalogueSize);
  EXPECT_EQ(p.readInt(prefkeys::PassDropDB.name), 12 * kCatalogueSize);
  EXPECT_TRUE(session.finish(engine.clock().realTime, error)) << error;
  fs::remove_all(dir);
}

// With only level 1's file in the assets, the campaign completes level 1,
// comes back to the menu with level 2's panel open and stops there with 1.
TEST(Campaign, StopsWith1AtTheFirstLevelThatHasNoFile) {
  fs::path dir = fs::temp_directory_path() / ("cl-campaign-one-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "levels");
  for (const char* part : {"lang", "menu", "ads", "sounds"})
    fs::copy(fs::path(CL_SOURCE_ASSETS) / part, assets / part, fs::copy_options::recursive);
  for (const char* file : {"ads.json", "links.json", "levels/level01.json"})
    fs::copy(fs::path(CL_SOURCE_ASSETS) / file, assets / file);
  setenv("COMMUTER_LINE_ASSETS", assets.c_str(), 1);
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(campaignOptions(dir / "store"), error)) << error;
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  bool playedLevel1 = false;
  while (session.step()) {
    playedLevel1 = playedLevel1 || engine.scenes().currentIndex() == 2;
  }
  unsetenv("COMMUTER_LINE_ASSETS");
  EXPECT_TRUE(playedLevel1);
  EXPECT_EQ(session.exitCode(), 1);
  ASSERT_EQ(engine.scenes().currentIndex(), 1);
  Scene& menu = *engine.scene();
  EXPECT_NE(menu.find(menupath::InstructionPanel), nullptr);
  EXPECT_EQ(menu.findAny(content::kMenuController)->get<MenuScript>()->LevelCounter, 3);
  const PreferenceStore& p = engine.prefs();
  EXPECT_EQ(p.readInt(prefkeys::unlockedLevel(2)), 1);
  EXPECT_EQ(p.readInt(prefkeys::HighScoreDB.name), 300);
  EXPECT_EQ(p.readInt(prefkeys::Next.name), 2);
  EXPECT_EQ(p.readInt(prefkeys::TermsShown.name), 1);
  EXPECT_TRUE(session.finish(engine.clock().realTime, error)) << error;
  fs::remove_all(dir);
}

TEST(Campaign, WithoutTheAutopilotTheStartUpSceneWaitsAndAnEmptyRunEndsAt1) {
  fs::path dir = fs::temp_directory_path() / ("cl-launch-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Options o;
  o.headless = true;
  o.quiet = true;
  o.maxSeconds = 20;
  o.dataDir = dir.string();
  EXPECT_EQ(runHeadless(o), 1);  // never answered, never quit
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cl::app
