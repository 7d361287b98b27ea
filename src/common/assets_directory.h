// Where the game's data files are: the texts, the menu, the links, the
// advertising configuration, the level files and the navigation meshes.
#pragma once

#include <string>

namespace cl {

// $COMMUTER_LINE_ASSETS, the assets folder beside the executable or one
// level up in share/commuter-line, else the source tree's.
std::string assetsDirectory();

}  // namespace cl
