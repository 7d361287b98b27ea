/*
 * Takes the first location that fits: a non-empty environment value is returned unchecked, folders
 * near the executable must contain a levels directory, and the path compiled in is returned
 * without a test.
 */
#include "common/assets_directory.h"

#include <cstdlib>
#include <filesystem>

namespace cl {

std::string assetsDirectory() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("COMMUTER_LINE_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate :
         {dir / "assets", dir / ".." / "share" / "commuter-line" / "assets"})
      if (fs::is_directory(candidate / "levels", ec)) return candidate.lexically_normal().string();
  }
  return CL_SOURCE_ASSETS;
}

}  // namespace cl
