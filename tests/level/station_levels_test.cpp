// Station levels 2 to 15 driven whole by the autopilot: each is completed
// with its twelve passengers delivered at the final station, every junction
// on the way is taken, and every hazard the level places along the line is
// set off on the way and got past: the crossing cars, the deer, the train on
// the down line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "app/autopilot_run.h"
#include "app/runner.h"
#include "common/preference_keys.h"
#include "level/game_master.h"
#include "platform/track.h"
#include "traffic/car_driver.h"
#include "traffic/deer_run.h"
#include "train/train_ai_controllerzz.h"

namespace cl::app {
namespace {

namespace fs = std::filesystem;

// What a level holds along the route, and what one run of it saw.
struct Along {
  int junctions = 0;       // taken onto their branch
  int crossingCars = 0;    // set off by their zone
  int deer = 0;            // set running
  int oncomingTrains = 0;  // released
  friend bool operator==(const Along&, const Along&) = default;
};

std::ostream& operator<<(std::ostream& o, const Along& a) {
  return o << "{junctions " << a.junctions << ", crossing cars " << a.crossingCars << ", deer "
           << a.deer << ", oncoming trains " << a.oncomingTrains << "}";
}

struct LevelRun {
  int exitCode = -1;
  int delivered = -1;
  Along seen;
};

LevelRun drive(int level, const fs::path& dataDir) {
  LevelRun out;
  Session session;
  if (!startAutopilot(session, level, dataDir)) return out;
  Engine& engine = session.engine();
  std::set<const void*> cars, deer, trains, junctions;
  const double start = engine.clock().realTime;
  while (session.step(start)) {
    Scene* s = engine.scene();
    if (!s || engine.scenes().currentIndex() != level + 1) continue;
    for (const AICarScript* c : s->componentsOf<AICarScript>())
      if (c->isActiveAndEnabled()) cars.insert(c);
    for (const DeerRun* d : s->componentsOf<DeerRun>())
      if (d->counter > 0) deer.insert(d);
    for (const TrainAiControllerzz* t : s->componentsOf<TrainAiControllerzz>())
      if (t->AiTrainStartBool) trains.insert(t);
    for (const TrackJunction* j : s->componentsOf<TrackJunction>())
      if (j->toBranch()) junctions.insert(j);
  }
  out.exitCode = session.exitCode();
  out.delivered = engine.prefs().readInt(prefkeys::PassDropDB.name);
  out.seen = {static_cast<int>(junctions.size()), static_cast<int>(cars.size()),
              static_cast<int>(deer.size()), static_cast<int>(trains.size())};
  return out;
}

struct Case {
  int level;
  Along along;
};

const Case kCases[] = {
    {2, {0, 0, 0, 0}},   // straight on, two quiet crossings
    {3, {1, 2, 2, 0}},   // right junction; cars at Hume Road, deer before Villawood
    {4, {1, 0, 0, 0}},   // left junction; the road loop's cars wait at their barriers
    {5, {0, 0, 2, 1}},   // straight on; deer, the train on the down line
    {6, {1, 2, 0, 0}},   // right junction; cars at King Georges Road
    {7, {1, 0, 2, 0}},   // left junction; deer on the long curve, in fog
    {8, {1, 0, 0, 0}},   // right junction; the service yard's buggy
    {9, {0, 2, 0, 0}},   // straight on; crossing cars at Market Street
    {10, {1, 0, 2, 0}},  // right junction; two deer past the curve
    {11, {1, 0, 0, 0}},  // left junction; the road loop's cars wait at their barriers
    {12, {0, 0, 0, 1}},  // straight on; the train on the down line
    {13, {0, 0, 0, 0}},  // straight on, up to the ridge
    {14, {1, 0, 2, 0}},  // single track: the button's junction; two deer
    {15, {2, 2, 0, 0}},  // left, then right; crossing cars on the last stretch
};

struct StationLevel : ::testing::TestWithParam<Case> {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cl-station-level-" + std::to_string(getpid()) + "-" + std::to_string(GetParam().level));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(StationLevel, TheAutopilotCompletesItPastEveryHazardOnTheWay) {
  LevelRun run = drive(GetParam().level, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.delivered, 12);
  EXPECT_EQ(run.seen, GetParam().along);
}

INSTANTIATE_TEST_SUITE_P(Levels, StationLevel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace cl::app
