/*
 * Checks the game's data without starting play: strings, level files, then the menu and its
 * outside links, tested by building both menu scenes. Problems are gathered as text, so a bad
 * level doesn't hide the next one, and then printed and turned into the exit status.
 */
#include "app/content_check.h"

#include <cstdio>

#include "app/level_library.h"
#include "app/options.h"
#include "common/scene_table.h"
#include "common/strings.h"
#include "content/menu_builder.h"

namespace cl::app {

bool checkMenuScenes(Engine& engine, const content::MenuData& menu, const OutsideLinks& links,
                     std::string& error) {
  Scene startup(engine, "check", kStartupScene), menuScene(engine, "check", kMenuScene);
  return content::buildStartupScene(startup, menu, &links, error) &&
         content::buildMenuScene(menuScene, menu, &links, error);
}

std::vector<std::string> checkContent() {
  std::vector<std::string> problems;
  if (!stringsError().empty()) problems.push_back(stringsError());
  LevelLibrary library;
  for (int level = 1; level <= kLevelCount; ++level) {
    std::string error;
    // A level without a file is passed over, not reported.
    if (library.hasFile(level) && !library.check(level, error)) problems.push_back(error);
  }
  content::MenuData menu;
  OutsideLinks links;
  std::string error;
  Engine engine;
  // Each step needs the ones before it, so the first failure ends the chain and adds one problem
  // at most.
  if (!content::loadMenuFile(content::menuFilePath(), menu, error) ||
      !loadOutsideLinks(outsideLinksPath(), links, error) ||
      !checkMenuScenes(engine, menu, links, error))
    problems.push_back(error);
  return problems;
}

int runContentCheck() {
  const std::vector<std::string> problems = checkContent();
  for (const std::string& p : problems)
    std::fprintf(stderr, "commuter-line: %s\n", printable(p, 1000).c_str());
  return problems.empty() ? 0 : 2;
}

}  // namespace cl::app
