// A fresh folder per test and the command line of a headless level-1 run in
// it: the shared ground of the whole-run tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/options.h"
#include "content/level_file.h"

namespace cl::app {

struct RunFolder : ::testing::Test {
  std::filesystem::path dir;

  // `prefix` names the folder ("cl-run-<pid>-<test>"); a parameterised
  // test's '/' becomes '-', so the folder is one folder.
  void makeFolder(const char* prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir = std::filesystem::temp_directory_path() /
          (std::string(prefix) + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }

  // The options of `commuter-line --headless --quiet --level 1 --data-dir
  // DIR/data` followed by `args`.
  Options options(std::vector<std::string> args) {
    args.insert(args.begin(), {"commuter-line", "--headless", "--quiet", "--level", "1",
                               "--data-dir", path("data")});
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Options o;
    std::string error;
    EXPECT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    return o;
  }
};

// An assets folder of its own at `dir`, which the game reads while the
// object lives (COMMUTER_LINE_ASSETS): the repository's texts, menu and
// advertising files and the level files of `levels`. A test then breaks
// what it tests.
struct FixtureAssets {
  std::filesystem::path dir;

  FixtureAssets(const std::filesystem::path& at, std::initializer_list<int> levels) : dir(at) {
    namespace fs = std::filesystem;
    const fs::path source = CL_SOURCE_ASSETS;
    fs::create_directories(dir / "levels");
    for (const char* part : {"lang", "menu", "ads", "sounds"})
      fs::copy(source / part, dir / part, fs::copy_options::recursive);
    for (const char* file : {"ads.json", "links.json"}) fs::copy(source / file, dir / file);
    setenv("COMMUTER_LINE_ASSETS", dir.c_str(), 1);
    for (int level : levels)
      fs::copy(fs::path(source / "levels") / fs::path(content::levelFilePath(level)).filename(),
               content::levelFilePath(level));
  }
  ~FixtureAssets() { unsetenv("COMMUTER_LINE_ASSETS"); }
  FixtureAssets(const FixtureAssets&) = delete;
  FixtureAssets& operator=(const FixtureAssets&) = delete;

  // A level file of the folder, and the text of the repository's one.
  static std::string level(int n) { return content::levelFilePath(n); }
  static std::string shippedLevel(int n) {
    std::ifstream in(std::filesystem::path(CL_SOURCE_ASSETS) / "levels" /
                     std::filesystem::path(level(n)).filename());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
  }
};

}  // namespace cl::app
