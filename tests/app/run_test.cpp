// Whole runs of level 1 through the headless runner the command line uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/input_script.h"
#include "app/options.h"
#include "app/run_fixture.h"
#include "app/runner.h"
#include "content/actor_kind.h"
#include "platform/preferences.h"
#include "platform/store_file.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Plays whole levels without a window and judges them by what they leave behind: exit code, stored
// progress, error output and trace. A test writes an input script or has the autopilot record one,
// passes it through options() to runHeadless, and then reads the files in its own folder. Exit
// code 0 stands for a completed level, 1 for a failed or undecided one and 2 for a run that was
// refused. Progress stays in the data folder between runs, so a test that needs a fresh second run
// removes that folder first. A few tests call the script reader, the option parser or a Session
// directly.
struct Run : RunFolder {
  void SetUp() override { makeFolder("cl-run-"); }
  // The fixed options come first and args after them, so a repeated option such as --level 16
  // replaces the default level 1.
  int run(std::vector<std::string> args) { return runHeadless(options(std::move(args))); }

  // A file that can't be opened gives an empty string, not an error, so callers check for content
  // themselves.
  static std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write(const char* name, const std::string& text) { std::ofstream(path(name)) << text; }

  // The trace lines whose probe at `probe` shows `shown`.
  static std::vector<std::string> lines(const std::string& trace) {
    // Every line is kept, in file order; the newline at the end of the trace adds no empty entry.
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Finds the first "key": in the line by text search and reads the number after it; the 3 skips
  // two quotes and the colon. Because the opening quote is part of the search, "t" does not match
  // inside "run_t". A missing key gives -1, which no time in a trace should be.
  static double field(const std::string& line, const char* key) {
    size_t at = line.find(std::string("\"") + key + "\":");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + std::strlen(key) + 3));
  }
  // The 12 is the length of the searched text without the probe's path, so the comparison starts
  // right at true or false. A probe that is not in the line counts as not shown.
  static bool probeShown(const std::string& line, const std::string& probe) {
    size_t at = line.find("\"" + probe + "\":{\"shown\":");
    return at != std::string::npos && line.compare(at + probe.size() + 12, 4, "true") == 0;
  }
};

// Pairs of option and path, to be appended as they stand.
const char* kProbes[] = {"--probe", "Canvas/PanelRaceBtnsPanel/Speed",
                         "--probe", "Canvas/PanelRaceBtnsPanel/Distance",
                         "--probe", "Canvas/MissionFailed",
                         "--probe", "Canvas/StationCrossUI",
                         "--probe", "Canvas/MissionComplete"};

// The caller must pass --trace as well, since parseOptions refuses --probe without it.
std::vector<std::string> withProbes(std::vector<std::string> args) {
  for (const char* p : kProbes) args.push_back(p);
  return args;
}

TEST_F(Run, TheAutopilotCompletesLevelOneAndTheStoreKeepsTheProgress) {
  EXPECT_EQ(run({"--autopilot"}), 0);
  // Opened only after the run has returned, because a store that is still open holds the data
  // folder.
  auto store = PreferenceStore::open(path("data") + "/" + PreferenceStore::kFileName, nullptr);
  EXPECT_EQ(store->readInt("HighScoreDB"), 300);
  EXPECT_EQ(store->readInt("PassDropDB"), 12);
  EXPECT_EQ(store->readInt("UnlockedLevel2"), 1);
  EXPECT_EQ(store->readInt("Next"), 2);  // left by the Next button
}

TEST_F(Run, ARecordedRunReplayedGivesTheSameTraceByteForByte) {
  ASSERT_EQ(run(withProbes({"--autopilot", "--record", path("drive.txt"), "--trace",
                            path("first.jsonl"), "--trace-every", "0.25"})),
            0);
  // The first run stored its progress here. Without the removal the replay would start from a
  // different state than the recording did.
  fs::remove_all(dir / "data");
  ASSERT_EQ(run(withProbes({"--replay", path("drive.txt"), "--trace", path("second.jsonl"),
                            "--trace-every", "0.25"})),
            0);
  std::string first = slurp(path("first.jsonl")), second = slurp(path("second.jsonl"));
  // Two missing or nearly empty traces would also be equal, so the size is checked first.
  EXPECT_GT(first.size(), 10000u);
  // A plain truth check reports just the mismatch, where EXPECT_EQ would print both long traces.
  EXPECT_TRUE(first == second);
}

// Close the doors, full throttle, never brake: the train runs past the
// intermediate station.
const char* kRunPast =
    "# run past Rydalmere\n"
    "1.0 click Canvas/CloseDoor\n"
    "1.1 set Canvas/PanelRaceBtnsPanel/Throttle 0.9\n";

TEST_F(Run, RunningPastTheStationFailsSixAndAHalfSecondsLater) {
  // Braking only to let the Oak Road crossing cars pass.
  write("past.txt", std::string(kRunPast) +
                        "36.5 press Canvas/PanelRaceBtnsPanel/Brake\n"
                        "48.0 release Canvas/PanelRaceBtnsPanel/Brake\n");
  EXPECT_EQ(run(withProbes({"--replay", path("past.txt"), "--trace", path("t.jsonl"),
                            "--trace-every", "0.05"})),
            1);
  auto trace = lines(slurp(path("t.jsonl")));
  // -1 means not seen yet; each variable keeps the time of the first line that shows its panel.
  double crossed = -1, failed = -1;
  for (const std::string& l : trace) {
    if (crossed < 0 && probeShown(l, "Canvas/StationCrossUI")) crossed = field(l, "t");
    if (failed < 0 && probeShown(l, "Canvas/MissionFailed")) failed = field(l, "t");
  }
  ASSERT_GT(crossed, 0);
  ASSERT_GT(failed, 0);
  // With a line every 0.05 s, each of the two times can be late by up to one step, hence the
  // tolerance of 0.1.
  EXPECT_NEAR(failed - crossed, 6.5, 0.1);
  // The clock stands still once the panel is up (the run shows it a second).
  EXPECT_GT(field(trace.back(), "run_t") - field(trace[trace.size() - 5], "run_t"), 0.15);
  // The line at size() - 5 lies four steps before the last, about 0.2 s of run_t. Over that span t
  // must not change at all.
  EXPECT_EQ(field(trace.back(), "t"), field(trace[trace.size() - 5], "t"));
}

TEST_F(Run, LeavingAtTheWrongJunctionFails) {
  // The autopilot's own drive, with the track-switch lever left alone.
  ASSERT_EQ(run({"--autopilot", "--record", path("drive.txt")}), 0);
  // Copies the recorded inputs line by line and drops those that name the track switch; the
  // remaining ones keep their times.
  std::istringstream in(slurp(path("drive.txt")));
  std::string kept;
  for (std::string l; std::getline(in, l);)
    if (l.find("TrackSwitch") == std::string::npos) kept += l + "\n";
  write("wrong.txt", kept);
  // The recording run completed the level and unlocked level 2. Left in place, that progress would
  // make the last check fail whatever the replay did.
  fs::remove_all(dir / "data");
  EXPECT_EQ(run({"--replay", path("wrong.txt")}), 1);
  auto store = PreferenceStore::open(path("data") + "/" + PreferenceStore::kFileName, nullptr);
  EXPECT_EQ(store->readInt("UnlockedLevel2"), 0);
}

// Two games on one data folder: the second, headless, says so in one line
// and stops before it plays; the first's progress stays as it is.
TEST_F(Run, ASecondHeadlessRunOnAHeldDataFolderStopsWithOneLine) {
  const std::string data = path("data"), file = data + "/" + PreferenceStore::kFileName;
  // The folder counts as held for as long as this object lives.
  auto holder = PreferenceStore::open(file, nullptr);
  holder->writeInt("HighScoreDB", 900);
  // Brings the 900 into the file, where storedValues reads it below.
  holder->flush();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int rc = run({"--autopilot"});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(rc, 2);
  EXPECT_EQ(err, "commuter-line: data folder " + data + " is in use by another game (it holds " +
                     data + "/preferences.lock); close that game or give another --data-dir\n");
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 900);
  // Gives up the folder, so the same command line now plays. It completes the level and adds its
  // 300 points to the stored 900.
  holder.reset();
  EXPECT_EQ(run({"--autopilot"}), 0);
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 1200);
}

// In the window the second game plays on: the player is told, and nothing it
// does reaches the file.
TEST_F(Run, AGameInTheWindowOnAHeldDataFolderPlaysWithoutSaving) {
  const std::string file = path("data") + "/" + PreferenceStore::kFileName;
  auto holder = PreferenceStore::open(file, nullptr);
  holder->writeInt("HighScoreDB", 900);
  holder->flush();
  Options o = options({"--autopilot"});
  // options() always passes --headless, so the flag is cleared after parsing to get the behaviour
  // of a game in the window.
  o.headless = false;
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(o, error)) << error;
  Engine& engine = session.engine();
  // The held folder does not make init fail here; it is reported as a notice instead.
  ASSERT_EQ(engine.prefs().notices().size(), 1u);
  EXPECT_EQ(engine.prefs().notices()[0].problem, StoreProblem::FolderHeld);
  engine.scenes().setWaitForBackgroundLoads(true);
  // Taken once, before the loop: every step gets the same start time, and the loop ends when step
  // returns false.
  const double start = engine.clock().realTime;
  while (session.step(start)) {
  }
  EXPECT_EQ(session.exitCode(), 0);
  EXPECT_EQ(engine.prefs().readInt("HighScoreDB"), 1200);  // played on from what was saved
  // The store in memory has reached 1200 while the file still has the holder's 900, so nothing was
  // written.
  EXPECT_EQ(storedValues(file)["HighScoreDB"].number, 900);
  EXPECT_EQ(storedValues(file).count("UnlockedLevel2"), 0u);
}

TEST_F(Run, PauseHoldsTheTrain) {
  write("pause.txt", std::string(kRunPast) +
                         "10 click Canvas/PanelRaceBtnsPanel/Pause\n"
                         "40 click Canvas/PausePanel/Resume\n");
  // The exit code is ignored, since the run is cut off at 41 s with the level undecided.
  run(withProbes(
      {"--replay", path("pause.txt"), "--trace", path("t.jsonl"), "--max-seconds", "41"}));
  auto trace = lines(slurp(path("t.jsonl")));
  std::string at12, at39;
  for (const std::string& l : trace) {
    double rt = field(l, "run_t");
    // Takes the first line at or after each time. Both lie inside the pause, which lasts from 10
    // to 40 s.
    if (at12.empty() && rt >= 12) at12 = l;
    if (at39.empty() && rt >= 39) at39 = l;
  }
  // Checking the later line is enough: a line at 39 s or more also fills at12 if that is still
  // empty.
  ASSERT_FALSE(at39.empty());
  // 27 s of pause move the game clock by under 3 ms and the train not at all
  // on the display.
  EXPECT_LT(field(at39, "t") - field(at12, "t"), 0.003);
  auto text = [](const std::string& l, const char* probe) {
    size_t at = l.find(std::string(probe) + "\":{\"shown\":true,\"text\":\"");
    return at == std::string::npos ? std::string() : l.substr(at + std::strlen(probe) + 25, 3);
  };
  EXPECT_EQ(text(at12, "Speed"), text(at39, "Speed"));
  EXPECT_NE(text(at12, "Speed"), "000");
}

TEST_F(Run, RestartReloadsTheLevelWithEveryFlagCleared) {
  // No input follows the restart, so a panel or flag still set at the end could only come from the
  // old level.
  write("restart.txt", std::string(kRunPast) + "70 click Canvas/MissionFailed/Restart\n");
  run(withProbes(
      {"--replay", path("restart.txt"), "--trace", path("t.jsonl"), "--max-seconds", "75"}));
  auto trace = lines(slurp(path("t.jsonl")));
  ASSERT_FALSE(trace.empty());
  const std::string& last = trace.back();
  EXPECT_FALSE(probeShown(last, "Canvas/MissionFailed"));
  EXPECT_FALSE(probeShown(last, "Canvas/StationCrossUI"));
  // Level 1 is scene 2, as level 16 is scene 17 in the rank label test: the index is the level
  // number plus one.
  EXPECT_EQ(field(last, "scene"), 2);
  // The clock runs again at rate 1 in the new level.
  EXPECT_NEAR(field(last, "t") - field(trace[trace.size() - 2], "t"), 0.5, 0.02);
  EXPECT_NE(last.find("\"Canvas/PanelRaceBtnsPanel/Speed\":{\"shown\":false,\"text\":\"000\""),
            std::string::npos);
}

TEST_F(Run, ARaceLevelsRankLabelIsEmptyFromItsFirstFrame) {
  // The second --level overrides the one from options(). There is a single probe, so an empty text
  // found in a line can only be its own.
  run({"--level", "16", "--trace", path("t.jsonl"), "--probe", "Canvas/PanelRaceBtnsPanel/RankShow",
       "--max-seconds", "1"});
  auto trace = lines(slurp(path("t.jsonl")));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(field(trace.front(), "scene"), 17);
  // No marker is passed in the first second: the label stays empty.
  for (const std::string& l : trace) EXPECT_NE(l.find("\"text\":\"\"}"), std::string::npos) << l;
}

TEST_F(Run, BadInputFilesGetTheirError) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1.0 tap Canvas/CloseDoor\n",
       ":1: expected an ACTION (click, press, release, set, key-down or key-up), got \"tap\""},
      {"# ok\nsoon click Canvas/CloseDoor\n", ":2: expected SECONDS"},
      {"1 set Canvas/PanelRaceBtnsPanel/Throttle\n", ":1: expected a VALUE after the path of set"},
      {"1 set Canvas/PanelRaceBtnsPanel/Throttle high\n", ":1: expected a number as VALUE"},
      {"1 key-down Escape\n", ":1: expected a key name"},
      {"1 click\n", ":1: expected a scene PATH after click"},
      {"2 click A\n1 click B\n", ":2: expected times in order"},
      {"1 click A B\n", ":1: unexpected \"B\""},
  };
  for (const Case& c : cases) {
    write("bad.txt", c.text);
    std::vector<ScriptedInput> inputs;
    std::string error;
    EXPECT_FALSE(readInputScript(path("bad.txt"), inputs, error));
    // rfind with position 0 matches only at the start, so the message must begin with the file's
    // path.
    EXPECT_EQ(error.rfind(path("bad.txt"), 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The same kind of fault once more through a whole run, which must refuse to start.
  write("bad.txt", "1 tap X\n");
  EXPECT_EQ(run({"--replay", path("bad.txt")}), 2);
}

// A bad level file stops the run before it starts, with exit code 2 and one
// error line naming the file and the field.
TEST_F(Run, ABadLevelFileStopsTheRunWithOneLine) {
  // Starts with no level files at all; each case writes its own level 1. The object must live
  // until the last run, as its destructor takes the folder setting away.
  FixtureAssets assets(dir / "assets", {});
  const std::string good = FixtureAssets::shippedLevel(1);
  // Replaces the first occurrence in a copy of the good text. If the text to replace is no longer
  // in the level file, replace throws, so a changed level can't quietly turn a case into a good
  // file.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    return text.replace(text.find(from), from.size(), to);
  };
  // Asked for after assets exists, so that the path leads into the test's folder.
  const std::string file = FixtureAssets::level(1);
  struct Case {
    std::string text;
    // The whole message after the program name, compared exactly. In the second case 1:24 is line
    // and column, both counted from 1: the number 1e999 begins at the 24th character.
    std::string error;
  } cases[] = {
      {edited("\"kind\": \"trees\"", "\"kind\": \"forest\""),
       file + ": actors[11].kind: expected one of the kinds " + content::actorKindNames() +
           ", got the text \"forest\""},
      {"{\"format\": 2, \"level\": 1e999}",
       file + ":1:24: not valid JSON (the number 1e999 is beyond the range of numbers)"},
      // It reads, but the built level would not hold together.
      {edited("\"at\": 800,", "\"at\": 8000,"),
       file + ": stations[2].at: expected a distance from 0 to 1012.3 on track \"dundas-line\""},
  };
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "commuter-line: " + c.error + "\n");
  }
  // A folder where the file should be.
  fs::remove(file);
  // The plain file had to be removed first, since a folder can't be created under a name that is
  // taken.
  fs::create_directories(file);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "commuter-line: " + file + ": is a folder, expected a level file\n");
}

// A launch reads only the level it starts in: bad files of other levels do
// not hold it up, and it never reads them.
TEST_F(Run, ALaunchReadsOnlyTheLevelItStartsIn) {
  FixtureAssets assets(dir / "assets", {1});
  FixtureAssets::write(FixtureAssets::level(2), "{\"format\": 2, \"level\": 1e999}");
  // Well-formed, but the wrong level: the text of level 1 under the name of level 20. It matters
  // only once a run starts in level 20.
  FixtureAssets::write(FixtureAssets::level(20), FixtureAssets::shippedLevel(1));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"--max-seconds", "1"}), 1);  // undecided: the level runs
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::testing::internal::CaptureStderr();
  // The same folder, now started in level 20: the number inside the file is checked against the
  // one asked for.
  EXPECT_EQ(run({"--level", "20"}), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "commuter-line: " + FixtureAssets::level(20) + ": level: expected 20, got 1\n");
}

TEST(Options, BadOptionsNameTheOptionAndWhatWasExpected) {
  struct Case {
    std::vector<const char*> args;
    // Only a part of the message, so a row may stop before the range or the quoted value.
    const char* expected;
  } cases[] = {
      {{"x", "--level", "21"}, "option --level: expected a level number 1 to 20, got \"21\""},
      {{"x", "--level"}, "option --level: expected a level number 1 to 20 after it"},
      {{"x", "--seed", "-3"}, "option --seed: expected a whole number"},
      {{"x", "--trace-every", "0"},
       "option --trace-every: expected a number of seconds from 0.001 to 3600"},
      {{"x", "--probe", "Canvas"}, "option --probe: needs --trace FILE"},
      {{"x", "--fly"}, "unknown option \"--fly\""},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parseOptions(static_cast<int>(c.args.size()), c.args.data(), o, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  Options o;
  std::string error;
  const char* good[] = {"x",          "--headless", "--level", "1", "--autopilot", "--seed", "9",
                        "--data-dir", "/tmp/d",     "--trace", "t", "--probe",     "A/B"};
  // Options with a value and bare ones such as --headless are mixed here; 13 is the number of
  // entries in good, program name included.
  EXPECT_TRUE(parseOptions(13, good, o, error)) << error;
  EXPECT_EQ(o.level, 1);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.probes.size(), 1u);
}

}  // namespace
}  // namespace cl::app
