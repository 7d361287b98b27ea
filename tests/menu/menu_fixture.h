// The shipped start-up and menu scenes on an engine with an empty store;
// level scenes are empty stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/scene_table.h"
#include "content/menu_builder.h"
#include "menu/menu_paths.h"
#include "menu/menu_script.h"
#include "menu/outside_links.h"
#include "platform/advertising.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl {

// A test stores its preferences, opens a scene by number, then runs frames, clicks and queries
// what is visible. SetUp() reads the data files and registers the builders; a scene is built when
// it is loaded, so preferences written before open() are in place when it starts.
struct MenuFixture : ::testing::Test {
  Engine engine;
  content::MenuData data;
  OutsideLinks links;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(content::loadMenuFile(content::menuFilePath(), data, error)) << error;
    ASSERT_TRUE(loadOutsideLinks(outsideLinksPath(), links, error)) << error;
    std::vector<SceneEntry> table;
    // The order of the entries gives the scene numbers: start-up 0, menu 1, level 1 at 2.
    table.push_back({"Startup", [this](Scene& s) {
                       std::string e;
                       ASSERT_TRUE(content::buildStartupScene(s, data, &links, e)) << e;
                     }});
    table.push_back({"Menu", [this](Scene& s) {
                       std::string e;
                       ASSERT_TRUE(content::buildMenuScene(s, data, &links, e)) << e;
                     }});
    for (int level = 1; level <= kLevelCount; ++level)
      table.push_back({"Level" + std::to_string(level), nullptr});
    engine.scenes().setTable(std::move(table));
    // Keeps the moment of a scene switch predictable, as the test of the 3 s delay after Play
    // needs.
    engine.scenes().setWaitForBackgroundLoads(true);
  }

  void open(int scene) {
    engine.scenes().load(scene);
    engine.frame();  // switched in at its end
    engine.frame();  // started
  }
  // The menu with its start-up overlays gone.
  void openMenu() {
    open(kMenuScene);
    // Tests that watch the first seconds, such as the settle cover at 1 s, use open() instead.
    engine.runFor(8.5);
  }
  int current() { return engine.scenes().currentIndex(); }
  bool shown(const std::string& path) const { return engine.scene()->find(path) != nullptr; }
  void click(const std::string& path) {
    UiDriver ui(*engine.scene());
    ASSERT_TRUE(ui.click(path)) << ui.error();
  }
  MenuScript& menu() const {
    return *engine.scene()->findAny(content::kMenuController)->get<MenuScript>();
  }
  std::string instruction() const {
    return engine.scene()->findAny(menupath::InstructionText)->get<Text>()->text;
  }
  // The cast is unchecked: the engine's ad service must be the recording one.
  RecordingAdService& ads() const { return *static_cast<RecordingAdService*>(engine.ads()); }
};

}  // namespace cl
