// A whole station level on a small line built in code: begin at a platform,
// stop at the intermediate and the final station, complete the level.
#include <gtest/gtest.h>

#include "common/hud_paths.h"
#include "content/level_builder.h"
#include "level/game_master.h"
#include "platform/engine.h"
#include "platform/track.h"
#include "train/train_collision_script.h"

namespace cl {
namespace {

content::LevelData smallLine() {
  content::LevelData d;
  d.file = "small line";
  d.format = content::kLevelFormat;
  d.level = 1;
  d.tracks.push_back({"main", {{0, 0, 0}, {0, 0, 600}, {0, 0, 1200}}, std::nullopt});
  d.train = {"main", 100, 4, 16};
  d.stations.push_back({"Camellia", content::StationRole::Start, "main", 80, 40, 30, true});
  d.stations.push_back(
      {"Rydalmere", content::StationRole::Intermediate, "main", 400, 40, 30, true});
  d.stations.push_back({"Dundas", content::StationRole::Final, "main", 900, 40, 30, true});
  return d;
}

struct StationRun : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  GameMaster* gm = nullptr;
  TrainCollisionScript* handler = nullptr;
  TrackFollower* train = nullptr;
  content::LevelData level = smallLine();

  void SetUp() override {
    auto s = std::make_unique<Scene>(engine, "small", 2);
    std::string error;
    ASSERT_TRUE(content::buildLevel(*s, level, error)) << error;
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    gm = scene->findAny(content::kGameMaster)->get<GameMaster>();
    handler = gm->TrainCollisionScriptScript.get();
    train = gm->TrainEngineController.get();
    engine.frame();
  }
  void tap(UiAction a, const char* path, float v = 0) { engine.input().queueUi(a, path, v); }
  bool shown(const char* path) { return scene->find(path) != nullptr; }
  // Frames until `done` holds, at most `seconds` of game time.
  template <class F>
  bool until(F done, double seconds) {
    double end = engine.clock().gameTime + seconds;
    while (!done() && engine.clock().gameTime < end) engine.frame();
    return done();
  }
  // Drive at 8 units/s and brake to a stop centred on `at`.
  void driveTo(double at, bool final) {
    tap(UiAction::Set, hud::Throttle, 0.3f);
    ASSERT_TRUE(until([&] { return train->distance() >= at - 8.0 * 8.0 / (2 / 0.7) - 0.5; }, 300));
    tap(UiAction::Press, hud::Brake);
    // The door button may still be up from the last station (the stop rule
    // offers it again while the train stands there): wait until this stop
    // has registered.
    ASSERT_TRUE(until(
        [&] {
          return train->speed == 0.0f && shown(hud::OpenDoor) &&
                 (final ? handler->TrainStopBool : handler->TrainStopBoolMulti);
        },
        30));
    EXPECT_EQ(train->speed, 0.0f);
    EXPECT_NEAR(train->distance(), at, 20);  // inside the stop zone
  }
};

TEST_F(StationRun, FromBeginThroughBothStopsToTheCompletionPanel) {
  // Begun at the platform: doors open, the driving display hidden.
  EXPECT_TRUE(gm->TrainEngineAnim->getBool("DoorOpen"));
  EXPECT_FALSE(shown(hud::DrivingPanel));
  tap(UiAction::Click, hud::CloseDoor);
  engine.frame();
  EXPECT_TRUE(shown(hud::DrivingPanel));

  driveTo(400, false);
  EXPECT_TRUE(handler->TrainStopBoolMulti);
  EXPECT_EQ(handler->TrainStopCounter, 1);
  tap(UiAction::Click, hud::OpenDoor);
  engine.frame();
  EXPECT_TRUE(gm->ExitCamera0->shownSelf());
  EXPECT_TRUE(gm->PassangerEnter->shownSelf());
  // 25.5 s later the doors may close; the lever is up before they do, so the
  // train pulls away before the stop zone sees it standing again.
  ASSERT_TRUE(until([&] { return shown(hud::CloseDoor); }, 26));
  EXPECT_NEAR(engine.clock().gameTime, 25.5 + 400 / 8.0, 60);
  tap(UiAction::Click, hud::CloseDoor);
  tap(UiAction::Set, hud::Throttle, 0.3f);
  tap(UiAction::Release, hud::Brake);
  ASSERT_TRUE(until([&] { return train->speed > 0; }, 1));
  EXPECT_FALSE(handler->TrainStopBoolMulti);
  EXPECT_EQ(gm->TargetObj.get(), gm->TargetObjMulti.get());

  driveTo(900, true);
  EXPECT_TRUE(handler->TrainStopBool);
  tap(UiAction::Click, hud::OpenDoor);
  engine.frame();
  EXPECT_TRUE(gm->ExitCamBool);
  EXPECT_TRUE(gm->PassangerExit->shownSelf());
  double opened = engine.clock().gameTime;
  ASSERT_TRUE(until([&] { return shown(hud::CompletePanel); }, 12));
  EXPECT_NEAR(engine.clock().gameTime - opened, 11.0, 0.05);
  EXPECT_EQ(engine.prefs().readInt("HighScoreDB"), 300);
  EXPECT_EQ(engine.prefs().readInt("PassDropDB"), 12);
  EXPECT_EQ(engine.prefs().readInt("UnlockedLevel2"), 1);
  EXPECT_EQ(engine.clock().rate, 1.0f);  // completion keeps the clock running
}

}  // namespace
}  // namespace cl

namespace cl {
namespace {

// The same line without an intermediate station: the first stop is the last.
struct DirectRun : StationRun {
  DirectRun() { level.stations.erase(level.stations.begin() + 1); }
};

TEST_F(DirectRun, TheFirstStopIsTheFinalOne) {
  EXPECT_EQ(gm->StationDistinationPointMulti.get(), nullptr);
  EXPECT_EQ(gm->TargetObj.get(), gm->StationDistinationPoint.get());
  tap(UiAction::Click, hud::CloseDoor);
  engine.frame();
  driveTo(900, true);
  tap(UiAction::Click, hud::OpenDoor);
  ASSERT_TRUE(until([&] { return shown(hud::CompletePanel); }, 12));
  EXPECT_EQ(engine.prefs().readInt("UnlockedLevel2"), 1);
}

}  // namespace
}  // namespace cl
