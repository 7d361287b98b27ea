#include "content/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/level_builder.h"
#include "content/level_checker.h"
#include "platform/engine.h"

namespace cl::content {
namespace {

// A small valid level; each bad case below breaks one thing in it.
const char* kGood = R"({
  "format": 1, "level": 3, "title": "Test",
  "tracks": [{"name": "main", "points": [[0,0,0],[0,0,500],[0,0,1000]]},
             {"name": "side", "start": {"track": "main", "at": 600}, "points": [[-20,0,750],[-40,0,900]]}],
  "junctions": [{"name": "J1", "track": "main", "at": 600, "branch": "side", "side": "left"}],
  "train": {"track": "main", "at": 100},
  "stations": [{"name": "A", "role": "start", "track": "main", "at": 80},
               {"name": "B", "role": "intermediate", "track": "main", "at": 400},
               {"name": "C", "role": "final", "track": "side", "at": 150}],
  "zones": [{"tag": "TrackChangeLeft", "track": "main", "at": 560}]
})";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(LevelFile, AGoodFileBuildsAndPassesTheChecker) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(parseLevel(kGood, "good.json", d, error)) << error;
  Engine engine;
  Scene scene(engine, "l", 4);
  ASSERT_TRUE(buildLevel(scene, d, error)) << error;
  EXPECT_TRUE(checkLevelScene(scene).empty());
  Route route;
  ASSERT_TRUE(planRoute(scene, d, route, error)) << error;
  ASSERT_EQ(route.spans.size(), 2u);  // main to the junction, then the branch
  EXPECT_NEAR(route.coordinate({TrackNetwork::of(scene).find("side"), 150}), 500 + 150, 1e-6);
}

TEST(LevelFile, BadFilesGetOneErrorNamingTheFieldAndWhatWasExpected) {
  struct Case {
    std::string text;
    const char* expected;  // part of the error
  } cases[] = {
      {"{\"format\": 1,\n  \"level\": }", "bad.json:2:12: not valid JSON"},
      {replaced(kGood, "\"format\": 1", "\"format\": 2"),
       "bad.json: format: expected the format number 1, got the number 2"},
      {replaced(kGood, "\"level\": 3,", ""),
       "bad.json: level: expected a value, but it is missing"},
      {replaced(kGood, "\"level\": 3", "\"level\": \"three\""),
       "bad.json: level: expected a whole number from 1 to 20, got the text \"three\""},
      {replaced(kGood, "\"at\": 100}", "\"at\": \"far\"}"),
       "bad.json: train.at: expected a number"},
      {replaced(kGood, "\"branch\": \"side\"", "\"branch\": \"sdie\""),
       "bad.json: junctions[0].branch: expected the name of a track, got the text \"sdie\""},
      {replaced(kGood, "\"role\": \"final\"", "\"role\": \"last\""),
       "bad.json: stations[2].role: expected \"start\", \"intermediate\" or \"final\""},
      {replaced(kGood, "\"tag\": \"TrackChangeLeft\"", "\"tag\": \"Sparks\""),
       "bad.json: zones[0].tag: expected a zone tag"},
      {replaced(kGood, "\"title\": \"Test\"", "\"titel\": \"Test\""),
       "bad.json: titel: unknown field"},
      {replaced(kGood, "[[0,0,0],[0,0,500],[0,0,1000]]", "[[0,0,0],[0,0]]"),
       "bad.json: tracks[0].points[1]: expected a point [x, y, z]"},
  };
  for (const Case& c : cases) {
    LevelData d;
    std::string error;
    EXPECT_FALSE(parseLevel(c.text, "bad.json", d, error)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(LevelFile, DataThatCannotBeBuiltNamesItsField) {
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {replaced(kGood, "\"at\": 400}", "\"at\": 4000}"),
       "bad.json: stations[1].at: expected a distance from 0 to 1000.0 on track \"main\""},
      {replaced(kGood, "\"at\": 600, \"branch\"", "\"at\": 700, \"branch\""),
       "bad.json: junctions[0].branch: expected a branch that starts at the junction's point"},
      {replaced(kGood, "\"train\": {\"track\": \"main\", \"at\": 100}",
                "\"train\": {\"track\": \"main\", \"at\": 20}"),
       "bad.json: train.at: expected at least 65"},
  };
  for (const Case& c : cases) {
    LevelData d;
    std::string error;
    ASSERT_TRUE(parseLevel(c.text, "bad.json", d, error)) << error;
    Engine engine;
    Scene scene(engine, "l", 4);
    EXPECT_FALSE(buildLevel(scene, d, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(LevelFile, TheCheckerFindsAMissingJunctionObject) {
  LevelData d;
  std::string error;
  std::string twoZones =
      replaced(kGood, R"("zones": [)",
               R"("zones": [{"tag": "TrackChangeRight", "track": "main", "at": 300},)");
  ASSERT_TRUE(parseLevel(twoZones, "bad.json", d, error)) << error;
  Engine engine;
  Scene scene(engine, "l", 4);
  ASSERT_TRUE(buildLevel(scene, d, error)) << error;
  auto problems = checkLevelScene(scene);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("1 junction objects for 2 track-change zones"), std::string::npos);
}

TEST(LevelFiles, EveryLevelFileLoadsBuildsAndPassesTheChecker) {
  int found = 0;
  for (int level = 1; level <= 20; ++level) {
    std::string file = levelFilePath(level);
    if (!std::filesystem::exists(file)) continue;
    ++found;
    LevelData d;
    std::string error;
    ASSERT_TRUE(loadLevelFile(file, d, error)) << error;
    EXPECT_EQ(d.level, level);
    Engine engine;
    Scene scene(engine, "l", level + 1);
    ASSERT_TRUE(buildLevel(scene, d, error)) << error;
    for (const std::string& p : checkLevelScene(scene)) ADD_FAILURE() << file << ": " << p;
    Route route;
    EXPECT_TRUE(planRoute(scene, d, route, error)) << error;
  }
  EXPECT_GE(found, 1);
}

}  // namespace
}  // namespace cl::content
