// The whole game from launch: the campaign autopilot on an empty store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/options.h"
#include "app/runner.h"
#include "content/menu_builder.h"
#include "menu/menu_paths.h"
#include "menu/menu_script.h"
#include "menu/preference_keys.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

TEST(Campaign, FromAnEmptyStoreCompletesLevel1AndComesBackWithLevel2sPanelOpen) {
  fs::path dir = fs::temp_directory_path() / ("cl-campaign-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Options o;
  o.headless = true;
  o.autopilot = true;
  o.quiet = true;
  o.dataDir = dir.string();
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(o, error)) << error;
  Engine& engine = session.engine();
  engine.scenes().setWaitForBackgroundLoads(true);
  bool playedLevel1 = false;
  while (session.step()) {
    playedLevel1 = playedLevel1 || engine.scenes().currentIndex() == 2;
  }
  EXPECT_TRUE(playedLevel1);
  // Level 2 has no level file yet: the campaign stops there, at its panel.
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
