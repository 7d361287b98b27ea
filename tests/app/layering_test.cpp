// No folder of src/ includes one above it: platform < common < the
// subsystems < content < app. Subsystems may use each other's components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace cl {
namespace {

namespace fs = std::filesystem;

// The folder of an `#include "folder/file.h"` line, or "".
std::string includedFolder(const std::string& line) {
  // The opening quote is part of the match, so includes in angle brackets are passed over.
  const std::string directive = "#include \"";
  const size_t at = line.find_first_not_of(" \t");
  // A blank line has no first character and must be caught before the compare. The match has to
  // begin at that character, so an include behind comment signs does not count.
  if (at == std::string::npos || line.compare(at, directive.size(), directive) != 0) return "";
  const size_t start = at + directive.size();
  const size_t slash = line.find('/', start), quote = line.find('"', start);
  // "menu/menu_paths.h" gives "menu". For "ads_fixture.h" the slash is npos, the largest value, so
  // the test fails and the result is empty; a slash after the closing quote fails it too.
  return slash < quote ? line.substr(start, slash - start) : "";
}

TEST(Layering, NoFolderIncludesAFolderAboveIt) {
  const std::set<std::string> engine{"platform"};
  const std::set<std::string> shared{"platform", "common"};
  const std::set<std::string> subsystems{"platform", "common",  "level", "train", "passengers",
                                         "traffic",  "cameras", "menu",  "ads"};
  // Each higher layer copies the set below and adds itself, so content may include content but not
  // app.
  std::set<std::string> content = subsystems;
  content.insert("content");
  std::set<std::string> app = content;
  app.insert("app");
  const std::map<std::string, std::set<std::string>> allowed{
      {"platform", engine},
      {"common", shared},
      {"level", subsystems},
      {"train", subsystems},
      {"passengers", subsystems},
      {"traffic", subsystems},
      {"cameras", subsystems},
      {"menu", subsystems},
      {"ads", subsystems},
      {"content", content},
      {"app", app},
  };
  const fs::path src = fs::path(CL_SOURCE_ASSETS) / ".." / "src";
  int files = 0;
  for (const auto& folder : fs::directory_iterator(src)) {
    const std::string name = folder.path().filename().string();
    auto may = allowed.find(name);
    // A new entry directly under src/ fails here until it is given a place in the table.
    if (may == allowed.end()) {
      ADD_FAILURE() << "src/" << name << " is in no layer";
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      if (!entry.is_regular_file()) continue;
      ++files;
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string folderOf = includedFolder(line);
        // An empty result means a neighbour in the same folder or no quoted include. A folder that
        // is in no set fails just like one from a higher layer.
        if (!folderOf.empty() && !may->second.count(folderOf))
          ADD_FAILURE() << fs::relative(entry.path(), src.parent_path()).string() << ":" << number
                        << ": includes " << folderOf << "/, which is above " << name << "/";
      }
    }
  }
  // Keeps the test from passing merely because the walk found few or no files to read.
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace cl
