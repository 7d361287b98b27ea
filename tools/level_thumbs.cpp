// level-thumbs ROOT: draws every level file the game reads from above and
// writes the pictures the catalogues' carousel shows into
// ROOT/assets/menu/thumbs/levelNN.png. ./test runs it into a temporary
// folder and compares with the committed pictures.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/desktop/png.h"
#include "common/assets_directory.h"
#include "common/level_catalogue.h"
#include "content/level_file.h"
#include "content/menu_thumbnail.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: level-thumbs ROOT (writes ROOT/assets/menu/thumbs)\n");
    return 2;
  }
  const fs::path root(argv[1]);
  const fs::path levels = fs::path(cl::assetsDirectory()) / "levels";
  std::error_code ec;
  fs::create_directories(root / "assets" / "menu" / "thumbs", ec);
  int written = 0;
  for (int level = cl::firstLevel(); level <= cl::lastLevel(); ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    const fs::path file = levels / name;
    if (!fs::exists(file)) continue;
    cl::content::LevelData data;
    std::string error;
    if (!cl::content::loadLevelFile(file.string(), data, error)) {
      std::fprintf(stderr, "level-thumbs: %s\n", error.c_str());
      return 1;
    }
    const cl::content::Thumbnail t = cl::content::renderThumbnail(data);
    cl::desktop::RgbaImage image;
    image.width = t.width;
    image.height = t.height;
    image.pixels = t.rgba;
    const fs::path out = root / "assets" / "menu" / cl::content::thumbnailFile(level);
    if (!cl::desktop::writePng(out.string(), image, error)) {
      std::fprintf(stderr, "level-thumbs: %s\n", error.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("level-thumbs: %d pictures\n", written);
  return 0;
}
