// --check-levels: every level file and the menu file, read, built and
// checked as a launch of each would, one error line a bad file.
#include "app/content_check.h"

#include <gtest/gtest.h>

#include <string>

#include "app/run_fixture.h"

namespace cl::app {
namespace {

struct CheckLevels : RunFolder {
  void SetUp() override { makeFolder("cl-check-"); }
};

TEST_F(CheckLevels, TheShippedFilesPassSilently) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runContentCheck(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(CheckLevels, EveryBadFileGivesItsOneLineAndExit2) {
  FixtureAssets assets(dir / "assets", {1, 3, 5});
  // Level 1 reads but cannot be built, level 2 does not read, level 3 is
  // good, level 4 has no file (no problem: it is not built yet), level 5
  // carries level 1's file, and the menu file is cut short.
  std::string unbuildable = FixtureAssets::shippedLevel(1);
  const std::string at = "\"track\": \"dundas-line\", \"at\": 800";
  unbuildable.replace(unbuildable.find(at), at.size(), "\"track\": \"dundas-line\", \"at\": 8000");
  FixtureAssets::write(FixtureAssets::level(1), unbuildable);
  FixtureAssets::write(FixtureAssets::level(2), "{\"format\": 2, \"level\": 1e999}");
  FixtureAssets::write(FixtureAssets::level(5), FixtureAssets::shippedLevel(1));
  const std::string menu = (assets.dir / "menu" / "menu.json").string();
  FixtureAssets::write(menu, "{");

  const std::string lines[] = {
      FixtureAssets::level(1) +
          ": stations[2].at: expected a distance from 0 to 1012.3 on track \"dundas-line\"",
      FixtureAssets::level(2) +
          ":1:24: not valid JSON (the number 1e999 is beyond the range of numbers)",
      FixtureAssets::level(5) + ": level: expected 5, got 1",
      menu + ":1:2: not valid JSON (the file ends too early)",
  };
  std::string expected;
  for (const std::string& line : lines) expected += "commuter-line: " + line + "\n";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runContentCheck(), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
}

}  // namespace
}  // namespace cl::app
