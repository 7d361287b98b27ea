// The game's executable. Until the level content and the desktop front end
// exist it runs the engine headless over its placeholder scenes.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/placeholder.h"

int main(int argc, char** argv) {
  return cl::app::runPlaceholder(argc, argv);
}
