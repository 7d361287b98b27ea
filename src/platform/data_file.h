// Data files: everything the game reads from its assets folder (the texts,
// the menu, the links, the advertising configuration, the level files and
// the baked navigation meshes) comes through one reader. It reads regular
// files only, at most a cap: a folder, a pipe or a device in a file's place,
// or a file over the cap, is refused with one line and never waited on.
#pragma once

#include <cstddef>
#include <string>

namespace cl {

// The cap of a data file.
inline constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

// Reads `file` into `text`. On failure returns false with one line naming
// the file and what was expected: `what` names the kind ("a level file").
// `maxBytes` is the cap, a whole number of MiB.
bool readDataFile(const std::string& file, const std::string& what, std::string& text,
                  std::string& error, size_t maxBytes = kMaxFileBytes);

}  // namespace cl
