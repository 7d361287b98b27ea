// A level with two intermediate stations, read from a file and driven by the
// autopilot through the controls a player touches: it stops at each station
// in route order, takes the junction and completes the level.
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/input_script.h"
#include "common/hud_paths.h"
#include "content/level_builder.h"
#include "content/level_checker.h"
#include "level/fixture_level.h"
#include "level/game_master.h"
#include "platform/engine.h"
#include "train/train_collision_script.h"

namespace cl {
namespace {

TEST(SeveralStops, TheAutopilotStopsAtEveryIntermediateStationInOrder) {
  FixtureLevel f;
  ASSERT_TRUE(f.load("two_intermediate_stops.json")) << f.error;
  Engine& engine = f.engine;
  Scene* scene = f.scene;
  const content::LevelData& level = f.level;
  EXPECT_TRUE(content::checkLevelScene(*scene).empty());
  GameMaster* gm = f.gameMaster();
  TrainCollisionScript* handler = f.handler();
  Object* first = scene->findAny("StationZones/RydalmereDestination");
  Object* second = scene->findAny("StationZones/ErmingtonDestination");
  Object* final = scene->findAny("StationZones/DundasDestination");
  ASSERT_TRUE(first && second && final);
  EXPECT_EQ(gm->TargetObj.get(), first);
  EXPECT_EQ(gm->TargetObjMulti.get(), second);
  ASSERT_EQ(gm->FurtherStopsMulti.size(), 1u);
  // The first stop's camera comes from the file.
  EXPECT_EQ(gm->ExitCamera0->position(), (Vec3{-20, 9, 320}));

  app::InputSink sink(engine);
  app::Autopilot pilot(engine, sink, level);
  std::vector<Object*> stops;  // the target while standing at each intermediate stop
  bool standing = false;
  while (engine.clock().realTime < 400 && !scene->find(hud::CompletePanel) &&
         !scene->find(hud::FailedPanel)) {
    pilot.step(engine.clock().realTime);
    engine.frame();
    if (handler->TrainStopBoolMulti && !standing) stops.push_back(gm->TargetObj.get());
    standing = handler->TrainStopBoolMulti;
  }
  ASSERT_NE(scene->find(hud::CompletePanel), nullptr) << "the level did not complete";
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0], first);
  EXPECT_EQ(stops[1], second);
  EXPECT_EQ(gm->TargetObj.get(), final);
  // Each intermediate stop hid its own marker and failure zone.
  EXPECT_FALSE(first->shownSelf());
  EXPECT_FALSE(second->shownSelf());
  EXPECT_FALSE(scene->findAny("StationZones/RydalmereMissionFailed")->shownSelf());
  EXPECT_FALSE(scene->findAny("StationZones/ErmingtonMissionFailed")->shownSelf());
  EXPECT_TRUE(gm->TrackChangeObject[0]->get<TrackJunction>()->toBranch());
  EXPECT_EQ(engine.prefs().readInt("UnlockedLevel2"), 1);
}

}  // namespace
}  // namespace cl
