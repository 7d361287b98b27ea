// The check of the game's content as a whole, for --check-levels: the
// texts, every level file (read, built and checked as when it is loaded)
// and the menu file with the start-up and menu scenes built from it.
#pragma once

#include <string>
#include <vector>

#include "content/menu_file.h"
#include "menu/outside_links.h"
#include "platform/engine.h"

namespace cl::app {

// Builds the start-up and menu scenes into scratch scenes: their widgets
// must give every controller what it needs. False with one error line.
bool checkMenuScenes(Engine& engine, const content::MenuData& menu, const OutsideLinks& links,
                     std::string& error);

// Every problem found, one line each (at most one a file); empty when all is
// good. A level without a file is no problem: the game offers it as not
// built yet.
std::vector<std::string> checkContent();

// --check-levels: prints the problems to stderr, one line each; 0 when there
// are none, else 2.
int runContentCheck();

}  // namespace cl::app
