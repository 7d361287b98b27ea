// level-format ROOT: writes ROOT/docs/level-format.md and
// ROOT/assets/levels/level.schema.json from the level file's field tables,
// and ROOT/docs/menu-format.md and ROOT/assets/menu/menu.schema.json from
// the menu file's.
// ./test runs it into a temporary folder and compares with the committed
// files.
#include <cstdio>
#include <string>

#include "content/level_format_writer.h"
#include "content/menu_format_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(
        stderr,
        "usage: level-format ROOT (writes docs/, assets/levels/ and assets/menu/ under ROOT)\n");
    return 2;
  }
  std::string error;
  if (!cl::content::writeLevelFormat(argv[1], error) ||
      !cl::content::writeMenuFormat(argv[1], error)) {
    std::fprintf(stderr, "level-format: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
