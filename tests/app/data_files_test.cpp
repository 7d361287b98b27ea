// Every data file of the assets folder (texts, menu, links, advertising,
// levels, navigation meshes) is read by the one bounded reader: a folder, a
// pipe, a device or a file over the cap in its place is refused with one
// line, by its loader and by the game, which never waits on the pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/strings.h"
#include "content/level_file.h"
#include "content/menu_file.h"
#include "menu/outside_links.h"
#include "platform/advertising_config.h"
#include "platform/navigation_bake.h"

namespace cl {
namespace {

namespace fs = std::filesystem;

struct DataKind {
  const char* name;
  const char* file;  // under the assets folder
  const char* what;
  size_t capMiB;
  // Loads the kind's file from the assets folder.
  std::function<bool(const std::string& assets, std::string& error)> load;
  // A key of the shipped file, for a copy that has it twice; null: the
  // kind is no JSON read by keys (texts say a twice-met id their own way).
  const char* key;
};

const DataKind kKinds[] = {
    {"Language", "lang/en.json", "a language file", 4,
     [](const std::string& assets, std::string& error) {
       StringTable t;
       return t.loadDirectory(assets + "/lang", error);
     },
     nullptr},
    {"Menu", "menu/menu.json", "a menu file", 4,
     [](const std::string& assets, std::string& error) {
       content::MenuData m;
       return content::loadMenuFile(assets + "/menu/menu.json", m, error);
     },
     "format"},
    {"Links", "links.json", "a links file", 4,
     [](const std::string& assets, std::string& error) {
       OutsideLinks l;
       return loadOutsideLinks(assets + "/links.json", l, error);
     },
     "privacyPage"},
    {"Advertising", "ads.json", "an advertising configuration", 4,
     [](const std::string& assets, std::string& error) {
       AdConfig c;
       return loadAdConfig(assets + "/ads.json", c, error);
     },
     "advertising"},
    {"Level", "levels/level01.json", "a level file", 4,
     [](const std::string& assets, std::string& error) {
       content::LevelData d;
       return content::loadLevelFile(assets + "/levels/level01.json", d, error);
     },
     "title"},
    {"Navigation", "nav/level01.nav", "a navigation mesh", kNavBakeMaxBytes >> 20,
     [](const std::string& assets, std::string& error) {
       NavBake b;
       return readNavBake(assets + "/nav/level01.nav", b, error) == NavBakeRead::Loaded;
     },
     nullptr},
};

enum class Bad { Folder, Pipe, Device, TooLarge };
const Bad kBad[] = {Bad::Folder, Bad::Pipe, Bad::Device, Bad::TooLarge};
const char* badName(Bad b) {
  const char* names[] = {"Folder", "Pipe", "Device", "TooLarge"};
  return names[static_cast<int>(b)];
}

// Puts the bad thing where `file` was, and says the line that refuses it.
std::string putInPlace(Bad bad, const fs::path& file, const DataKind& kind) {
  fs::remove_all(file);
  fs::create_directories(file.parent_path());
  const std::string f = file.string();
  switch (bad) {
    case Bad::Folder:
      fs::create_directories(file);
      return f + ": is a folder, expected " + kind.what;
    case Bad::Pipe:
      EXPECT_EQ(mkfifo(f.c_str(), 0600), 0);
      return f + ": is a pipe, expected " + kind.what;
    case Bad::Device:
      fs::create_symlink("/dev/zero", file);
      return f + ": is a device, expected " + kind.what;
    case Bad::TooLarge:
      std::ofstream(file).flush();
      fs::resize_file(file, (kind.capMiB << 20) + 1);  // sparse
      return f + ": expected " + kind.what + " of at most " + std::to_string(kind.capMiB) +
             " MiB, it is longer";
  }
  return "";
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Folder : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '-';
    dir = fs::temp_directory_path() / ("cl-data-files-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

using Case = std::tuple<DataKind, Bad>;
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<0>(info.param).name) + badName(std::get<1>(info.param));
}

struct Refused : Folder, ::testing::WithParamInterface<Case> {};

TEST_P(Refused, ByItsLoaderWithOneLine) {
  const auto& [kind, bad] = GetParam();
  const std::string expected = putInPlace(bad, dir / kind.file, kind);
  std::string error;
  EXPECT_FALSE(kind.load(dir.string(), error));
  EXPECT_EQ(error, expected);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, Refused,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kBad)),
                         caseName);

// The shipped files load; a copy with one key twice is refused, naming it.
TEST_F(Folder, AKeyTwiceIsRefusedNamingIt) {
  for (const DataKind& kind : kKinds) {
    std::string error;
    EXPECT_TRUE(kind.load(CL_SOURCE_ASSETS, error)) << error;
    if (!kind.key) continue;
    std::string text = slurp(fs::path(CL_SOURCE_ASSETS) / kind.file);
    const std::string key = std::string("\"") + kind.key + "\":";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << kind.file;
    text.insert(at, key + " null, ");
    const fs::path file = dir / kind.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    EXPECT_FALSE(kind.load(dir.string(), error));
    EXPECT_EQ(error,
              file.string() + ": " + kind.key + ": expected each field once, but it appears twice");
  }
}

// The game itself, on a copy of what a level-1 run reads with one file
// replaced: exit 2 and the one line, within a minute. A navigation mesh in
// the wrong place is no reason to stop: it is said once, the mesh is built
// afresh and the level runs (to its time limit here: exit 1).
struct Game : Folder, ::testing::WithParamInterface<Case> {
  int run(std::string& err) {
    const char* exe = std::getenv("CL_TEST_EXE");
    const std::string command = "COMMUTER_LINE_ASSETS='" + (dir / "assets").string() +
                                "' timeout 60 '" + exe + "' --headless --quiet --level 1 " +
                                "--max-seconds 1 --data-dir '" + (dir / "data").string() + "' 2>'" +
                                (dir / "stderr").string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    err = slurp(dir / "stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_P(Game, SaysTheLineWithoutWaiting) {
  if (!std::getenv("CL_TEST_EXE")) GTEST_SKIP() << "CL_TEST_EXE names the game";
  const auto& [kind, bad] = GetParam();
  const fs::path assets = dir / "assets";
  for (const char* file : {"lang/en.json", "lang/zh.json", "menu/menu.json", "links.json",
                           "ads.json", "levels/level01.json", "nav/level01.nav"}) {
    fs::create_directories((assets / file).parent_path());
    fs::copy_file(fs::path(CL_SOURCE_ASSETS) / file, assets / file);
  }
  fs::copy(fs::path(CL_SOURCE_ASSETS) / "sounds", assets / "sounds", fs::copy_options::recursive);
  const std::string expected = putInPlace(bad, assets / kind.file, kind);
  const bool mesh = std::string(kind.name) == "Navigation";
  std::string err;
  EXPECT_EQ(run(err), mesh ? 1 : 2);
  EXPECT_EQ(err, (mesh ? "error: navigation mesh: " : "commuter-line: ") + expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(DataFiles, Game,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kBad)),
                         caseName);

}  // namespace
}  // namespace cl
