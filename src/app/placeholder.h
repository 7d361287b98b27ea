// Headless run over the placeholder scenes, the game's entry point until the
// level content and the desktop front end arrive.
#pragma once

namespace cl::app {

int runPlaceholder(int argc, char** argv);

}  // namespace cl::app
