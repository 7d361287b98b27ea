// Road traffic in a race level, end to end: the autopilot still wins level
// 16 while its road loop's cars go round, its deer run and the depot yard's
// buggy drives its laps over the navigation mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/autopilot_run.h"
#include "app/runner.h"
#include "level/game_master.h"
#include "traffic/car_driver.h"
#include "traffic/deer_run.h"
#include "traffic/follow_nav.h"
#include "traffic/traffic_car_collision.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// Runs the whole session one step at a time under the autopilot and samples the live scene after
// each step, keeping maxima, counts and flags in local variables. The checks come after the loop,
// because the scene that produced the values may be gone by then. Samples are taken only while the
// race scene is current, at index 17 for level 16.
TEST(RaceTraffic, LevelSixteensTrafficMovesAndTheAutopilotStillWins) {
  const fs::path dir = fs::temp_directory_path() / ("cl-race-traffic-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Session session;
  ASSERT_TRUE(startAutopilot(session, 16, dir));
  Engine& engine = session.engine();
  int deerStage = 0, won = 0, markersPassed = 0, lastI = 0;
  bool failed = false, buggyStopped = false;
  float buggyTravel = 0;
  Vec3 buggyLast;
  std::vector<int> firstWaypoint;
  size_t carsMovedOn = 0;
  const double start = engine.clock().realTime;
  while (session.step(start)) {
    Scene* s = engine.scene();
    if (!s || engine.scenes().currentIndex() != 17) continue;
    failed = failed || TrafficCarCollision::MissionFailedBool;
    for (const DeerRun* deer : s->componentsOf<DeerRun>())
      deerStage = std::max(deerStage, deer->counter);
    size_t k = 0, moved = 0;
    for (const FollowScript* car : s->componentsOf<FollowScript>()) {
      // Cars are told apart by their place in the component list, so the first sample of each is
      // its reference for the rest of the run.
      if (firstWaypoint.size() <= k) firstWaypoint.push_back(car->currentPathobj);
      moved += car->currentPathobj != firstWaypoint[k++];
    }
    // A car that returns to its first waypoint stops counting as moved, so the largest number seen
    // at one moment is kept.
    carsMovedOn = std::max(carsMovedOn, moved);
    for (const FollowNav* buggy : s->componentsOf<FollowNav>()) {
      // Any change of index counts, including the wrap from 3 to 0, so a lap of four markers adds
      // four.
      if (buggy->i != lastI) ++markersPassed;
      lastI = buggy->i;
      const Vec3 at = buggy->object().position();
      // Takes the first position as the starting point; otherwise the distance from the origin
      // would be added to the travel.
      if (buggyTravel == 0 && buggyLast == Vec3{}) buggyLast = at;
      buggyTravel += (at - buggyLast).magnitude();
      buggyLast = at;
      // Zero speed counts only after four markers, because the buggy also has zero speed before it
      // is first set going.
      if (const NavMeshAgent* a = buggy->agent.get())
        buggyStopped = buggyStopped || (markersPassed >= 4 && a->speed == 0.0f);
    }
    for (const GameMaster* gm : s->componentsOf<GameMaster>()) won = gm->PlayerWinCounter;
  }
  fs::remove_all(dir);
  EXPECT_EQ(session.exitCode(), 0);
  EXPECT_EQ(won, 1) << "the player still wins the race";
  EXPECT_FALSE(failed);
  EXPECT_EQ(deerStage, 4) << "a deer ran its three points";
  EXPECT_EQ(firstWaypoint.size(), 4u);
  EXPECT_EQ(carsMovedOn, firstWaypoint.size()) << "the road loop's cars go round";
  EXPECT_GE(markersPassed, 4) << "the buggy drove a lap of the yard";
  EXPECT_TRUE(buggyStopped) << "and waited at its end";
  EXPECT_GT(buggyTravel, 100.0f);
}

}  // namespace
}  // namespace cl::app
