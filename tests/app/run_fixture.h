// A fresh folder per test and the command line of a headless level-1 run in
// it: the shared ground of the whole-run tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"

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

}  // namespace cl::app
