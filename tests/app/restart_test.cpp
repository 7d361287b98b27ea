// A level restarted from its pause or failure panel, with a button pressed in
// the new level's very first frame: the level must still offer a way on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/runner.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

struct RestartCase {
  const char* name;
  const char* leave;    // the inputs up to the Restart click at 70 s
  const char* restart;  // the Restart button
  const char* first;    // pressed in the first frame of the new level
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << c.name;
}

// Doors closed, full throttle: the train runs past the station and the level
// fails at about 39 s; or it is paused at 10 s.
const char* kRunPast =
    "1.0 click Canvas/CloseDoor\n"
    "1.1 set Canvas/PanelRaceBtnsPanel/Throttle 0.9\n";
const char* kPaused = "10 click Canvas/PanelRaceBtnsPanel/Pause\n";

const RestartCase kCases[] = {
    {"PausedThenCloseDoor", kPaused, "Canvas/PausePanel/Restart", "Canvas/CloseDoor"},
    {"PausedThenOpenDoor", kPaused, "Canvas/PausePanel/Restart", "Canvas/OpenDoor"},
    {"PausedThenPause", kPaused, "Canvas/PausePanel/Restart", "Canvas/PanelRaceBtnsPanel/Pause"},
    {"FailedThenCloseDoor", "", "Canvas/MissionFailed/Restart", "Canvas/CloseDoor"},
    {"FailedThenOpenDoor", "", "Canvas/MissionFailed/Restart", "Canvas/OpenDoor"},
};

// The controls that lead on from wherever the level stands.
const char* kWaysOn[] = {"Canvas/CloseDoor",  "Canvas/OpenDoor",      "Canvas/PanelRaceBtnsPanel",
                         "Canvas/PausePanel", "Canvas/MissionFailed", "Canvas/MissionComplete"};

struct Restart : ::testing::TestWithParam<RestartCase> {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cl-restart-" + std::to_string(getpid()) + "-" + std::string(GetParam().name));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(Restart, TheNewLevelStillOffersAWayOn) {
  const RestartCase& c = GetParam();
  std::string script = (dir / "inputs.txt").string(), trace = (dir / "t.jsonl").string();
  std::ofstream(script) << kRunPast << c.leave << "70 click " << c.restart << "\n"
                        << "70.01 click " << c.first << "\n";
  std::vector<std::string> args = {
      "commuter-line", "--headless",         "--quiet",  "--level", "1",
      "--data-dir",    (dir / "d").string(), "--replay", script,    "--trace",
      trace,           "--max-seconds",      "75"};
  for (const char* p : kWaysOn) args.insert(args.end(), {"--probe", p});
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
  runHeadless(o);
  std::ifstream in(trace);
  std::string last;
  for (std::string l; std::getline(in, l);) last = l;
  ASSERT_NE(last.find("\"scene\":2"), std::string::npos) << last;
  bool wayOn = false;
  for (const char* p : kWaysOn)
    wayOn = wayOn || last.find(std::string("\"") + p + "\":{\"shown\":true") != std::string::npos;
  EXPECT_TRUE(wayOn) << last;
}

INSTANTIATE_TEST_SUITE_P(FirstFrame, Restart, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cl::app
