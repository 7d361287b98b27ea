/*
 * Follows a level from its JSON text to a playable scene: parseLevel checks the text and fills
 * LevelData, buildLevel makes the objects, checkLevelScene looks for contradictions among them,
 * and planRoute finds the train's way over the built tracks. Most tests start from one small valid
 * level and change a single piece of it, so a failure points to one rule. Faults visible in the
 * text alone are expected from parseLevel, those that need track lengths or distances from
 * buildLevel, and mismatched objects from the checker. The last test runs the whole path on the
 * level files themselves.
 */
#include "content/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/actor_kind.h"
#include "content/level_builder.h"
#include "content/level_checker.h"
#include "platform/engine.h"

namespace cl::content {
namespace {

// A small valid level; each bad case below breaks one thing in it.
const char* kGood = R"({
  "format": 2, "level": 3, "kind": "station", "title": "Test",
  "tracks": [{"name": "main", "points": [[0,0,0],[0,0,500],[0,0,1000]]},
             {"name": "side", "start": {"track": "main", "at": 600}, "points": [[-20,0,750],[-40,0,900]]}],
  "junctions": [{"name": "J1", "track": "main", "at": 600, "branch": "side", "side": "left"}],
  "train": {"track": "main", "at": 100},
  "stations": [{"name": "Carramar", "role": "start", "track": "main", "at": 80},
               {"name": "Villawood", "role": "intermediate", "track": "main", "at": 400},
               {"name": "Leightonfield", "role": "final", "track": "side", "at": 150}],
  "actors": [{"kind": "zone", "tag": "TrackChangeLeft", "track": "main", "at": 560}]
})";

// Changes the first occurrence only, so the searched text must be long enough to hit the intended
// field. For example "at": 100} with its brace is found only in the train, while "at": 600 alone
// would match the start of the side track before the junction. If the text is not there, the check
// reports it and std::string::replace then throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Puts the new actors before the zone that is already in the list, so the first new one is
// actors[0] in error messages and the old zone moves to the end. The argument must be one or more
// objects without a trailing comma, because the comma is added here.
std::string withActors(const std::string& actors) {
  return replaced(kGood, R"("actors": [)", R"("actors": [)" + actors + ",");
}

// Joins item(0) to item(n - 1) with commas, ready to stand inside a JSON list. With n of 0 the
// result is empty.
template <class F>
std::string repeated(int n, F item) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += item(i);
  }
  return s;
}

TEST(LevelFile, AGoodFileBuildsAndPassesTheChecker) {
  LevelData d;
  std::string error;
  // Fatal, like the build below, because each later step works on the result of the one before.
  ASSERT_TRUE(parseLevel(kGood, "good.json", d, error)) << error;
  EXPECT_EQ(d.kind, LevelKind::Station);
  ASSERT_EQ(d.actors.size(), 1u);
  EXPECT_EQ(d.actors[0].kind->name, "zone");
  Engine engine;
  // Level 3 is played in scene 4, one above the level number.
  Scene scene(engine, "l", 4);
  ASSERT_TRUE(buildLevel(scene, d, error)) << error;
  EXPECT_TRUE(checkLevelScene(scene).empty());
  Route route;
  // Planning comes after building, since it takes the built scene as well as the data.
  ASSERT_TRUE(planRoute(scene, d, route, error)) << error;
  ASSERT_EQ(route.spans.size(), 2u);  // main to the junction, then the branch
  // 500 is the stretch of the main track from the train at 100 to the junction at 600, and 150 is
  // the final station's distance along the branch, so the route counts on across the junction to
  // 650.
  EXPECT_NEAR(route.coordinate({TrackNetwork::of(scene).find("side"), 150}), 500 + 150, 1e-6);
}

TEST(LevelFile, DefaultsComeFromTheFieldTables) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(parseLevel(kGood, "good.json", d, error)) << error;
  // The small level gives none of the fields checked here, so these values can only be the
  // defaults. Adding one of them to the shared text would make its check meaningless.
  EXPECT_EQ(d.train.coaches, 4);
  EXPECT_EQ(d.train.spacing, 16);
  EXPECT_EQ(d.stations[1].stopLength, 40);
  EXPECT_EQ(d.stations[1].failAfter, 30);
  // Villawood is used for the station defaults because, like the others, it gives only name, role,
  // track and at.
  EXPECT_TRUE(d.stations[1].left);
  EXPECT_EQ(d.junctions[0].branchStart, 0);
}

// A file that is refused, and the exact line that says why.
struct BadFile {
  // Names the test, so it must be unique in the list and made of letters, digits and underscores.
  const char* name;
  // An owned string, since most cases are put together at run time from the valid level.
  std::string text;
  std::string error;
};

// GoogleTest finds this by its name and argument type when it prints a parameter, so it has to
// stay in the namespace of BadFile. Without it the output would not show the case by its short
// name.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

// Gives the parameter type to the tests below; it needs no set-up, as parsing works without an
// engine or a scene.
class BadFiles : public ::testing::TestWithParam<BadFile> {};

// Compares the whole message, so a change of wording in the parser has to be repeated in the
// cases. Lists in a message count from 0: stations[1].at is the distance of the second station,
// and tracks[0].points[2][2] is the z part of the third point of the first track.
TEST_P(BadFiles, GetOneExactErrorLine) {
  LevelData d;
  std::string error;
  EXPECT_FALSE(parseLevel(GetParam().text, "bad.json", d, error));
  EXPECT_EQ(error, GetParam().error);
  // The message must fit one line even when the file's own text holds a line break. In
  // ControlCharactersAreEscaped the bad name contains one, and it is printed as a backslash and n.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// 300 bytes are more than the 200 a title may have, and also more than the 60 bytes of a value
// that a message quotes before it cuts it with dots.
const std::string kLongName(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    LevelFile, BadFiles,
    ::testing::Values(
        BadFile{"BrokenJson", "{\"format\": 2,\n  \"level\": }",
                "bad.json:2:12: not valid JSON (unexpected '}'; expected '[', '{', or a literal)"},
        BadFile{"InvalidLiteral", "{\"format\": tru}",
                "bad.json:1:12: not valid JSON (expected a number, a \"text\", a list, an object, "
                "true, false or null; got 'tru}')"},
        BadFile{"EmptyFile", "", "bad.json:1:1: not valid JSON (the file ends too early)"},
        BadFile{"NumberBeyondDoubles", replaced(kGood, "\"at\": 100}", "\"at\": 1e400}"),
                "bad.json:6:36: not valid JSON (the number 1e400 is beyond the range of numbers)"},
        BadFile{"TopFieldTwice", replaced(kGood, "\"level\": 3,", "\"level\": 3, \"level\": 4,"),
                "bad.json: level: expected each field once, but it appears twice"},
        BadFile{"StationFieldTwice",
                replaced(kGood, "\"intermediate\",", "\"intermediate\", \"at\": 300,"),
                "bad.json: stations[1].at: expected each field once, but it appears twice"},
        BadFile{"ActorKindTwice",
                replaced(kGood, "{\"kind\": \"zone\",", "{\"kind\": \"zone\", \"kind\": \"deer\","),
                "bad.json: actors[0].kind: expected each field once, but it appears twice"},
        BadFile{"OldFormat", replaced(kGood, "\"format\": 2", "\"format\": 1"),
                "bad.json: format: expected the format number 2, got the number 1"},
        BadFile{"FormatThatWouldWrapToTwo",
                replaced(kGood, "\"format\": 2", "\"format\": 4294967298"),
                "bad.json: format: expected the format number 2, got the number 4294967298"},
        BadFile{"FormatBeyond64Bits",
                replaced(kGood, "\"format\": 2", "\"format\": 18446744073709551618"),
                "bad.json: format: expected the format number 2, got the number "
                "1.8446744073709552e+19"},
        BadFile{"MissingLevel", replaced(kGood, "\"level\": 3,", ""),
                "bad.json: level: expected a value, but it is missing"},
        BadFile{"LevelAsText", replaced(kGood, "\"level\": 3", "\"level\": \"three\""),
                "bad.json: level: expected a whole number from 1 to 20, got the text \"three\""},
        BadFile{"LevelBeyondTheCatalogue", replaced(kGood, "\"level\": 3", "\"level\": 21"),
                "bad.json: level: expected a whole number from 1 to 20, got the number 21"},
        BadFile{"KindAgainstTheCatalogue",
                replaced(kGood, "\"kind\": \"station\"", "\"kind\": \"race\""),
                "bad.json: kind: expected \"station\" (level 3 in the catalogue), got \"race\""},
        BadFile{"StationNotInTheCatalogue", replaced(kGood, "\"Carramar\"", "\"Camellia\""),
                "bad.json: stations[0].name: expected \"Carramar\" (level 3's start station in "
                "the catalogue), got the text \"Camellia\""},
        BadFile{"UnknownTopField", replaced(kGood, "\"title\": \"Test\"", "\"titel\": \"Test\""),
                "bad.json: titel: unknown field (expected one of format, level, kind, title, "
                "tracks, links, junctions, train, stations, actors)"},
        BadFile{"TrainAtAsText", replaced(kGood, "\"at\": 100}", "\"at\": \"far\"}"),
                "bad.json: train.at: expected a number from 0 to 100000, got the text \"far\""},
        BadFile{"ClipThatIsNoFile",
                replaced(kGood, "\"at\": 100}", "\"at\": 100, \"hornSound\": \"hooter.wav\"}"),
                "bad.json: train.hornSound: expected a readable WAV file in assets/sounds, got "
                "the text \"hooter.wav\""},
        BadFile{"ClipOutsideTheSounds",
                replaced(kGood, "\"at\": 100}", "\"at\": 100, \"hornSound\": \"../menu.json\"}"),
                "bad.json: train.hornSound: expected the name of a .wav file in assets/sounds, "
                "got the text \"../menu.json\""},
        BadFile{"ClipAsNumber", replaced(kGood, "\"at\": 100}", "\"at\": 100, \"hornSound\": 3}"),
                "bad.json: train.hornSound: expected the name of a sound file in assets/sounds, "
                "got the number 3"},
        BadFile{"UnknownTrackName", replaced(kGood, "\"branch\": \"side\"", "\"branch\": \"sdie\""),
                "bad.json: junctions[0].branch: expected the name of a track, got the text "
                "\"sdie\""},
        BadFile{"ControlCharactersAreEscaped",
                replaced(kGood, "\"branch\": \"side\"", "\"branch\": \"si\\nde\\u0001\""),
                "bad.json: junctions[0].branch: expected the name of a track, got the text "
                "\"si\\nde\\x01\""},
        BadFile{"LongValuesAreCut",
                replaced(kGood, "\"title\": \"Test\"", "\"title\": \"" + kLongName + "\""),
                "bad.json: title: expected a text of 1 to 200 bytes, got the text \"" +
                    std::string(60, 'x') + "...\""},
        BadFile{"UnknownRole", replaced(kGood, "\"role\": \"final\"", "\"role\": \"last\""),
                "bad.json: stations[2].role: expected \"start\", \"intermediate\" or \"final\", "
                "got the text \"last\""},
        BadFile{"FinalNotLast",
                replaced(replaced(kGood, "\"role\": \"final\"", "\"role\": \"intermediate\""),
                         "\"role\": \"intermediate\", \"track\": \"main\"",
                         "\"role\": \"final\", \"track\": \"main\""),
                "bad.json: stations[2].role: expected \"final\" (the final station comes last)"},
        BadFile{"TooManyStations",
                replaced(kGood, "{\"name\": \"Villawood\"",
                         repeated(9,
                                  [](int) {
                                    // Nine copies go in front of the three stations, which makes
                                    // 12 where 10 are allowed. The copies may be identical,
                                    // because the length of the list is reported before anything
                                    // about its items.
                                    return std::string(
                                        "{\"name\": \"Villawood\", \"role\": \"intermediate\", "
                                        "\"track\": \"main\", \"at\": 400}");
                                  }) +
                             ",{\"name\": \"Villawood\""),
                "bad.json: stations: expected a list of 2 to 10 objects, got a list of 12 items"},
        BadFile{"UnknownKind", withActors(R"({"kind": "dragon", "track": "main", "at": 5})"),
                "bad.json: actors[0].kind: expected one of the kinds " + actorKindNames() +
                    ", got the text \"dragon\""},
        BadFile{"MissingKind", withActors(R"({"track": "main", "at": 5})"),
                "bad.json: actors[0].kind: expected one of the kinds " + actorKindNames() +
                    ", but it is missing"},
        BadFile{"UnknownShape",
                withActors(R"({"kind": "scenery", "shape": "pyramid", "position": [0, 0, 0]})"),
                "bad.json: actors[0].shape: expected \"box\", \"cylinder\", \"sphere\" or "
                "\"plane\", got the text \"pyramid\""},
        BadFile{"UnknownActorField",
                withActors(R"({"kind": "crossing", "track": "main", "at": 5, "barriers": 2})"),
                "bad.json: actors[0].barriers: unknown field (expected one of kind, name, track, "
                "at)"},
        BadFile{"UnknownZoneTag",
                replaced(kGood, "\"tag\": \"TrackChangeLeft\"", "\"tag\": \"Sparks\""),
                "bad.json: actors[0].tag: expected \"SpeedLimit\", \"TrackBusy\", "
                "\"TrackChangeLeft\", \"TrackChangeRight\", \"Deer\", \"points\", \"CollScript2\", "
                "\"TrackChange\" or \"TrackChnage1\", got the text \"Sparks\""},
        BadFile{"CoordinateOutOfBounds", replaced(kGood, "[0,0,1000]", "[0,0,100001]"),
                "bad.json: tracks[0].points[2][2]: expected a point [x, y, z] with each part "
                "from -100000 to 100000, got the number 100001"},
        BadFile{"PointWithTwoParts",
                replaced(kGood, "[[0,0,0],[0,0,500],[0,0,1000]]", "[[0,0,0],[0,0]]"),
                "bad.json: tracks[0].points[1]: expected a point [x, y, z] with each part from "
                "-100000 to 100000, got a list of 2 items"},
        BadFile{
            "TooManyTrackPoints",
            replaced(kGood, "[[0,0,0],[0,0,500],[0,0,1000]]",
                     "[" + repeated(513, [](int i) { return "[0,0," + std::to_string(i) + "]"; }) +
                         "]"),
            "bad.json: tracks[0].points: expected a list of at most 512 points [x, y, z], "
            "got a list of 513 items"},
        BadFile{"TooManyStabledTrains",
                withActors(repeated(33,
                                    [](int i) {
                                      // The trains stand one unit apart, at 200 to 232, much
                                      // closer than buildLevel accepts. The parser does not look
                                      // at spacing, so the only fault it can report is the number:
                                      // 32 are allowed, and actors[32] is the 33rd.
                                      return R"({"kind": "stabledTrain", "track": "main", "at": )" +
                                             std::to_string(200 + i) + "}";
                                    })),
                "bad.json: actors[32]: expected at most 32 actors of kind \"stabledTrain\", this "
                "is one more"},
        BadFile{"TooManyTrees",
                withActors(R"({"kind": "trees", "count": 5001, "area": [0, 0, 10, 10]})"),
                "bad.json: actors[0].count: expected a whole number from 0 to 5000, got the "
                "number 5001"},
        BadFile{"TreesInAnEmptyArea",
                withActors(R"({"kind": "trees", "count": 5, "area": [10, 0, 10, 10]})"),
                "bad.json: actors[0].area: expected xmin below xmax and zmin below zmax"},
        BadFile{
            "BranchOfItself",
            replaced(kGood, "\"start\": {\"track\": \"main\"", "\"start\": {\"track\": \"side\""),
            "bad.json: tracks[1].start.track: expected another track, got the text \"side\""}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// These files are well formed and pass parseLevel; the fault shows only when the tracks are laid
// out. Station 4000 is within the parser's general range but beyond the 1000 units of its track,
// the junction at 700 no longer meets the branch that starts at 600, and two stabled trains at 700
// and 710 are 10 units apart where 17 are needed. The long track keeps every coordinate in bounds,
// yet its 100000 units exceed the 30000 allowed in all.
TEST(LevelFile, DataThatCannotBeBuiltNamesItsField) {
  struct Case {
    std::string text;
    // Only the beginning of the message. The last case stops before the length of the side track,
    // so that number is not fixed here.
    const char* expected;
  } cases[] = {
      {replaced(kGood, "\"at\": 400}", "\"at\": 4000}"),
       "bad.json: stations[1].at: expected a distance from 0 to 1000.0 on track \"main\""},
      {replaced(kGood, "\"at\": 600, \"branch\"", "\"at\": 700, \"branch\""),
       "bad.json: junctions[0].branch: expected a branch that starts at the junction's point"},
      {replaced(kGood, "\"train\": {\"track\": \"main\", \"at\": 100}",
                "\"train\": {\"track\": \"main\", \"at\": 20}"),
       "bad.json: train.at: expected at least 65"},
      {replaced(kGood, "[[0,0,0],[0,0,500],[0,0,1000]]", "[[0,0,0],[0,0,50000],[0,0,100000]]"),
       "bad.json: tracks[0].points: expected tracks of at most 30000 units in all"},
      {withActors(R"({"kind": "stabledTrain", "track": "main", "at": 700},
                     {"kind": "stabledTrain", "name": "Second", "track": "main", "at": 710})"),
       "bad.json: actors[1].at: expected a place at least 17 units from every other stabled train "
       "(\"StabledTrain\" stands nearer)"},
      {withActors(R"({"kind": "crossing", "track": "side", "at": 5000})"),
       "bad.json: actors[0].at: expected a distance from 0 to"},
  };
  for (const Case& c : cases) {
    LevelData d;
    std::string error;
    // Parsing has to succeed, or the error checked below would come from the wrong stage.
    ASSERT_TRUE(parseLevel(c.text, "bad.json", d, error)) << error;
    // A fresh engine and scene for each case, so that objects left by a failed build cannot affect
    // the next one.
    Engine engine;
    Scene scene(engine, "l", 4);
    EXPECT_FALSE(buildLevel(scene, d, error));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the error begins with the expected text. The same name for the file shows that the data
    // remembers where it was read from.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

// The added zone makes two track changes, one left and one right, while the level still has the
// single junction J1. buildLevel accepts this, and only the checker counts the two against each
// other.
TEST(LevelFile, TheCheckerFindsAMissingJunctionObject) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(parseLevel(
      withActors(R"({"kind": "zone", "tag": "TrackChangeRight", "track": "main", "at": 300})"),
      "bad.json", d, error))
      << error;
  Engine engine;
  Scene scene(engine, "l", 4);
  ASSERT_TRUE(buildLevel(scene, d, error)) << error;
  auto problems = checkLevelScene(scene);
  // Fatal because the next line reads the first item, which an empty list does not have.
  ASSERT_EQ(problems.size(), 1u);
  // Looks for the counts anywhere in the message, so the words around them can change.
  EXPECT_NE(problems[0].find("1 junction objects for 2 track-change zones"), std::string::npos);
}

// Builds one level with a mix of actors and then looks up objects by path, to show that they were
// made and not just parsed.
TEST(LevelFile, EveryKindBuildsFromAFile) {
  std::string all = withActors(
      R"({"kind": "zone", "tag": "SpeedLimit", "track": "main", "at": 300, "length": 10},
         {"kind": "stabledTrain", "track": "side", "at": 280},
         {"kind": "crossing", "name": "X", "track": "main", "at": 250},
         {"kind": "scenery", "shape": "cylinder", "position": [5, 1, 5], "color": [1, 0, 0]},
         {"kind": "trees", "count": 20, "seed": 3, "area": [-200, -200, 200, 1200]},
         {"kind": "followCamera", "offset": [0, 5, -20]},
         {"kind": "exitCamera", "position": [10, 5, 380], "lookAt": [0, 0, 400]})");
  LevelData d;
  std::string error;
  ASSERT_TRUE(parseLevel(all, "all.json", d, error)) << error;
  Engine engine;
  Scene scene(engine, "l", 4);
  ASSERT_TRUE(buildLevel(scene, d, error)) << error;
  // An empty list means that the added actors do not upset the rules the plain level already met.
  EXPECT_TRUE(checkLevelScene(scene).empty());
  // The crossing was given the name X, and its parts are children under that name.
  EXPECT_NE(scene.findAny("X/Planks"), nullptr);
  // This actor has no name in the file, so it is found under a default one made from its kind.
  EXPECT_NE(scene.findAny("StabledTrain"), nullptr);
  EXPECT_NE(scene.findAny("Scenery/Trees"), nullptr);
  EXPECT_NE(scene.findAny("Zones/SpeedLimit/Sign"), nullptr);
  // The camera has no name in the file either; its default one ends in a number.
  Object* exit = scene.findAny("ExitCamera0");
  ASSERT_NE(exit, nullptr);
  // The position is given in world coordinates, not along a track, and must arrive unchanged.
  EXPECT_EQ(exit->position(), (Vec3{10, 5, 380}));
}

// Runs every level file that exists through loading, building, checking and planning. The messages
// carry the file's name or the error, so one run shows which level is at fault.
TEST(LevelFiles, EveryLevelFileLoadsBuildsAndPassesTheChecker) {
  int found = 0;
  for (int level = firstLevel(); level <= lastLevel(); ++level) {
    std::string file = levelFilePath(level);
    // A level without a file is passed over, so levels can be added one at a time.
    if (!std::filesystem::exists(file)) continue;
    ++found;
    LevelData d;
    std::string error;
    ASSERT_TRUE(loadLevelFile(file, d, error)) << error;
    // The number inside the file must agree with the one its path was made from; a file copied
    // from another level and not renumbered fails here.
    EXPECT_EQ(d.level, level);
    Engine engine;
    // The scene number is the level number plus one, as in the scene table. Engine and scene are
    // made anew for each level.
    Scene scene(engine, "l", level + 1);
    ASSERT_TRUE(buildLevel(scene, d, error)) << error;
    // Reports every problem of the level without stopping, so one run lists them all.
    for (const std::string& p : checkLevelScene(scene)) ADD_FAILURE() << file << ": " << p;
    Route route;
    EXPECT_TRUE(planRoute(scene, d, route, error)) << error;
  }
  // Without this, a wrong folder would make the loop skip every level and the test would pass with
  // nothing checked.
  EXPECT_GE(found, 1);
}

}  // namespace
}  // namespace cl::content
