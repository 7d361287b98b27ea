// The whole game from launch: the campaign autopilot on an empty store.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/level_stand_in.h"
#include "app/options.h"
#include "app/run_fixture.h"
#include "app/runner.h"
#include "common/level_catalogue.h"
#include "common/preference_keys.h"
#include "content/menu_builder.h"
#include "menu/menu_paths.h"
#include "menu/menu_script.h"
#include "platform/widgets.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Drives whole games through a Session without a display, from the start-up scene on. The options
// made here give init an autopilot and a store folder. Each test then steps the session until
// step() returns false, noting the current scene index on the way, and afterwards reads the exit
// code and the preferences. finish() comes last, before the folder is removed. One run uses the
// full assets, one an asset folder cut down to a single level, and one goes through runHeadless
// with nobody to answer.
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
  // A process id can come round again, and a store left by an interrupted run would make this
  // start from old progress.
  fs::remove_all(dir);
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(campaignOptions(dir), error)) << error;
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  std::vector<int> levelScenes;
  while (session.step()) {
    const int index = engine.scenes().currentIndex();
    // Scenes 0 and 1 come before the levels (1 is the menu), so only indices from 2 up count. Many
    // frames pass in one scene: 2, 2, 2, 1, 3, 3 is kept as 2, 3. A return to an earlier level
    // would add an entry and break the comparison with the catalogue.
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
  // Both values add up over the levels: one level leaves 300 and 12, so a level played twice or
  // skipped shows up in the totals.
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
  FixtureAssets assets(dir / "assets", {1});
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(campaignOptions(dir / "store"), error)) << error;
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  bool playedLevel1 = false;
  while (session.step()) {
    playedLevel1 = playedLevel1 || engine.scenes().currentIndex() == 2;
  }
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

// A level file with an error is found when the level is loaded: the player
// sees the stand-in that says so, with the file's error line and the Menu
// button; the campaign stops there with 2 and the log names the file.
TEST(Campaign, StopsWith2AtALevelWhoseFileHasAnError) {
  fs::path dir = fs::temp_directory_path() / ("cl-campaign-broken-" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    FixtureAssets assets(dir / "assets", {1});
    FixtureAssets::write(FixtureAssets::level(2), "{\"format\": 2, \"level\": 1e999}");
    const std::string problem = FixtureAssets::level(2) +
                                ":1:24: not valid JSON (the number 1e999 is beyond the range of "
                                "numbers)";
    Session session;
    std::string error;
    ASSERT_TRUE(session.init(campaignOptions(dir / "store"), error)) << error;
    Engine& engine = session.engine();
    engine.scenes().setWaitForBackgroundLoads(true);
    engine.prefs().writeInt(prefkeys::unlockedLevel(2), 1);  // level 1 done: level 2 is next
    while (session.step()) {
    }
    EXPECT_EQ(session.exitCode(), 2);
    ASSERT_EQ(engine.scenes().currentIndex(), 3);
    Scene& standIn = *engine.scene();
    ASSERT_NE(standIn.find("Canvas/Message"), nullptr);
    EXPECT_EQ(standIn.find("Canvas/Message")->get<Text>()->textId, "level.fileBroken");
    EXPECT_EQ(standIn.find("Canvas/Problem")->get<Text>()->text, problem);
    EXPECT_EQ(engine.log().count(problem), 1u);
    EXPECT_FALSE(engine.device().busy());  // the menu's load started it
    // Its Menu button leads back through the start-up scene.
    ASSERT_TRUE(standIn.find(kStandInMenu)->get<Button>()->click());
    engine.frame();
    EXPECT_EQ(engine.scenes().currentIndex(), 0);
    EXPECT_TRUE(session.finish(engine.clock().realTime, error)) << error;
  }
  fs::remove_all(dir);
}

TEST(Campaign, WithoutTheAutopilotTheStartUpSceneWaitsAndAnEmptyRunEndsAt1) {
  fs::path dir = fs::temp_directory_path() / ("cl-launch-" + std::to_string(getpid()));
  fs::remove_all(dir);
  // Built by hand because campaignOptions turns the autopilot on. Without it nothing answers the
  // start-up scene, so the 20 s limit is what ends the run.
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
