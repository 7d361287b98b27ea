// Road traffic in level 1, end to end through the headless session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/runner.h"
#include "common/hud_paths.h"
#include "platform/advertising.h"
#include "platform/track.h"
#include "traffic/car_driver.h"
#include "traffic/deer_run.h"
#include "traffic/traffic_car_collision.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

struct LevelOne : ::testing::Test {
  fs::path dir;
  Session session;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cl-traffic-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void start(std::vector<std::string> extra) {
    std::vector<std::string> args{
        "commuter-line", "--headless",           "--quiet", "--level", "1",
        "--data-dir",    (dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    ASSERT_TRUE(session.init(o, error)) << error;
    // Every call the level makes is counted, whatever service a run installs.
    session.engine().setAds(std::make_unique<RecordingAdService>());
  }
  double t0 = -1;
  // Runs until `done` holds or `limit` seconds of run time have passed.
  template <class F>
  bool runUntil(F done, double limit) {
    Engine& engine = session.engine();
    if (t0 < 0) t0 = engine.clock().realTime;
    while (engine.clock().realTime - t0 < limit) {
      const double runTime = engine.clock().realTime - t0;
      session.beforeFrame(runTime);
      engine.frame();
      session.afterFrame(engine.clock().realTime - t0);
      if (done()) return true;
    }
    return false;
  }
  Scene& scene() { return *session.engine().scene(); }
};

RecordingAdService& ads(Session& s) {
  return static_cast<RecordingAdService&>(*s.engine().ads());
}

// Full throttle from the start, not waiting at the Oak Road crossing: a car
// hits the train, the train's handler's own 3.5 s rule goes with the hidden
// train, and 6.7 s after the touch the level is lost without an
// advertisement.
TEST_F(LevelOne, DrivingOntoTheCrossingInFrontOfACarFailsTheLevel) {
  const std::string replay = (dir / "drive.txt").string();
  std::ofstream(replay) << "1.0 click Canvas/CloseDoor\n"
                           "1.1 set Canvas/PanelRaceBtnsPanel/Throttle 0.9\n";
  start({"--replay", replay});
  double touched = -1;
  const bool failed = runUntil(
      [&] {
        Scene* s = session.engine().scene();
        if (!s || s->index() != 2) return false;
        for (const AICarScript* car : s->componentsOf<AICarScript>())
          if (touched < 0 && car->object().position().x != 0 && !car->enabled() &&
              s->find("PassangerTrain") == nullptr)
            touched = session.engine().clock().gameTime;
        return s->find(hud::FailedPanel) != nullptr;
      },
      120);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(TrafficCarCollision::MissionFailedBool);
  ASSERT_GT(touched, 0) << "the train was swapped for its wreck";
  EXPECT_NEAR(session.engine().clock().gameTime - touched, 6.5, 0.1);
  EXPECT_EQ(ads(session).count("show interstitial"), 0);
  EXPECT_NE(scene().find("DupPlayerTrainPos"), nullptr) << "the wreck stands on its own";
}

// The autopilot waits at the crossing for the cars and completes the level;
// on the way the deer run and the road loop's cars go round.
TEST_F(LevelOne, TheAutopilotWaitsForTheCrossingCars) {
  start({"--autopilot"});
  float slowest = 100;
  int deerStage = 0;
  std::vector<int> firstWaypoint;
  float lowest = 0;
  size_t carsMovedOn = 0;
  const bool completed = runUntil(
      [&] {
        Scene* s = session.engine().scene();
        if (!s || s->index() != 2) return s && s->index() == 1;
        EXPECT_FALSE(TrafficCarCollision::MissionFailedBool);
        const Object* e = s->findAny("PassangerTrain/TrainEngine");
        const float z = e ? e->position().z : 0;
        if (e && z > 480 && z < 560) slowest = std::min(slowest, e->get<TrackFollower>()->speed);
        for (const DeerRun* deer : s->componentsOf<DeerRun>())
          deerStage = std::max(deerStage, deer->counter);
        size_t k = 0, moved = 0;
        for (const FollowScript* car : s->componentsOf<FollowScript>()) {
          if (firstWaypoint.size() <= k) firstWaypoint.push_back(car->currentPathobj);
          moved += car->currentPathobj != firstWaypoint[k++];
          lowest = std::min(lowest, car->object().position().y);
        }
        carsMovedOn = std::max(carsMovedOn, moved);
        return false;
      },
      400);
  EXPECT_TRUE(completed);
  EXPECT_LT(slowest, 10.0f) << "held back before the Oak Road crossing";
  EXPECT_EQ(deerStage, 4) << "a deer ran its three points";
  EXPECT_EQ(carsMovedOn, firstWaypoint.size()) << "the road loop's cars go round";
  EXPECT_EQ(firstWaypoint.size(), 4u);
  EXPECT_GT(lowest, -0.5f) << "they stay on their road";
}

}  // namespace
}  // namespace cl::app
