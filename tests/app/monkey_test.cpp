// The monkey: random inputs that replay from their recording, and its watch
// for a level with no control that leads on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/autopilot.h"
#include "app/options.h"
#include "app/run_fixture.h"
#include "app/runner.h"
#include "common/scene_table.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Lets the monkey play level 1 with random inputs, then replays its recording and compares the two
// traces line by line. A second test steps a session by hand and asks Monkey::wayOnShown about a
// scene whose controls it hides and shows. Each test works in a fresh folder, where the recording,
// the traces and the store lie side by side.
struct MonkeyRun : RunFolder {
  void SetUp() override { makeFolder("cl-monkey-"); }
  static std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(MonkeyRun, FindsNoDeadEndAndReplaysFromItsRecording) {
  // Probes are written into the trace lines, so both runs must be given the same ones in the same
  // order, or the lines would differ without any difference in play.
  const std::vector<std::string> probes = {"--probe", "Canvas/PanelRaceBtnsPanel/Speed",
                                           "--probe", "Canvas/MissionFailed",
                                           "--probe", "Canvas/PausePanel"};
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), probes.begin(), probes.end());
    return a;
  };
  EXPECT_EQ(runHeadless(options(with({"--monkey", "--seed", "3", "--max-seconds", "240", "--record",
                                      path("monkey.txt"), "--trace", path("first.jsonl")}))),
            0);
  EXPECT_GT(lines(path("monkey.txt")).size(), 100u);
  // The replay has to start from an empty store as the monkey did; progress saved by the first run
  // must not reach it.
  fs::remove_all(dir / "data");
  runHeadless(options(with(
      {"--replay", path("monkey.txt"), "--max-seconds", "240", "--trace", path("second.jsonl")})));
  auto first = lines(path("first.jsonl")), second = lines(path("second.jsonl"));
  // The replay stops a second after its level ends; up to there it is the
  // monkey's run, line for line.
  ASSERT_GT(second.size(), 50u);
  // The replay's last line is left out, as it belongs to the moment that run ended: of 60 lines, 0
  // to 58 are compared.
  for (size_t i = 0; i + 1 < second.size() && i < first.size(); ++i)
    ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
}

TEST_F(MonkeyRun, ALevelWithNothingThatLeadsOnIsADeadEnd) {
  Session session;
  std::string error;
  ASSERT_TRUE(session.init(options({}), error)) << error;
  for (int i = 0; i < 5; ++i) session.engine().frame();
  Scene& scene = *session.engine().scene();
  const int index = sceneOfLevel(1);
  EXPECT_TRUE(Monkey::wayOnShown(scene, index));
  // A path that is not found is skipped. The lookup also reaches hidden objects, which lets the
  // pause panel be shown again below.
  for (const char* p : {"Canvas/CloseDoor", "Canvas/OpenDoor", "Canvas/PanelRaceBtnsPanel",
                        "Canvas/PausePanel", "Canvas/MissionFailed", "Canvas/MissionComplete"})
    if (Object* o = scene.findAny(p)) o->setShown(false);
  EXPECT_FALSE(Monkey::wayOnShown(scene, index));
  // One shown control is enough to make the answer true again.
  scene.findAny("Canvas/PausePanel")->setShown(true);
  EXPECT_TRUE(Monkey::wayOnShown(scene, index));
}

}  // namespace
}  // namespace cl::app
