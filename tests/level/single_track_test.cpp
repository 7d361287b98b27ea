// A level with a single-track section: the train's second handler comes on
// at the "CollScript2" zone, its zones show the track-change buttons, and
// the autopilot presses them to take the junctions the lever does not
// switch, through to the final station.
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "app/input_script.h"
#include "common/hud_paths.h"
#include "content/level_builder.h"
#include "content/level_checker.h"
#include "level/fixture_level.h"
#include "level/game_master.h"
#include "platform/engine.h"
#include "train/track_change_switch.h"
#include "train/train_collision_script.h"
#include "train/train_collision_script2.h"

namespace cl {
namespace {

// The first test drives a whole level, giving the autopilot a step before each engine frame, and
// notes what it sees on the way, because the buttons are hidden again by the end. The second
// clicks one switch on a bare junction with no level around it. The third loads the same level
// file, takes its section zone out in memory and expects the builder to refuse it.
constexpr const char* kFixture = "single_track_section.json";

TEST(SingleTrack, TheButtonsOfTheSectionTakeTheTrainToTheFinalStation) {
  FixtureLevel f;
  ASSERT_TRUE(f.load(kFixture)) << f.error;
  Engine& engine = f.engine;
  Scene* scene = f.scene;
  const content::LevelData& level = f.level;
  EXPECT_TRUE(content::checkLevelScene(*scene).empty());
  GameMaster* gm = f.gameMaster();
  TrainCollisionScript* handler = f.handler();
  TrainCollisionScript2* second = handler->CollisionScript2.get();
  ASSERT_NE(second, nullptr);
  // Only the lever's junction is on the lever's list.
  ASSERT_EQ(gm->TrackChangeObject.size(), 1u);
  // The junctions checked at the end are not this one, so they cannot have been switched through
  // the lever's list.
  EXPECT_EQ(gm->TrackChangeObject[0]->name(), "LoopJunction");
  ASSERT_EQ(second->TrackChangeButtons.size(), 1u);
  Object* right = second->TrackChangeRightButton.get();
  Object* siding = second->TrackChangeButtons[0].get();
  ASSERT_TRUE(right && siding);
  EXPECT_EQ(scene->findAny(hud::TrackChangeRightButton), right);
  EXPECT_EQ(scene->findAny(std::string(hud::TrackChangeButtons) + "/Button1"), siding);

  app::InputSink sink(engine);
  app::Autopilot pilot(engine, sink, level);
  bool secondOnBeforeItsButtons = false, rightShown = false, sidingShown = false;
  while (engine.clock().realTime < 500 && !scene->find(hud::CompletePanel) &&
         !scene->find(hud::FailedPanel)) {
    pilot.step(engine.clock().realTime);
    engine.frame();
    // Must come before the next line sets rightShown: the condition holds on one frame, the first
    // that shows the button, and that frame's state of the second handler is kept.
    if (right->shownSelf() && !rightShown) secondOnBeforeItsButtons = second->enabled();
    rightShown = rightShown || right->shownSelf();
    sidingShown = sidingShown || siding->shownSelf();
  }
  // The loop also ends on the failure panel or at 500 s, and both are caught here.
  ASSERT_NE(scene->find(hud::CompletePanel), nullptr) << "the level did not complete";
  EXPECT_TRUE(handler->enabled());
  EXPECT_TRUE(secondOnBeforeItsButtons);
  EXPECT_TRUE(rightShown);
  EXPECT_TRUE(sidingShown);
  // Pressed, each button switched its junction and hid itself.
  EXPECT_FALSE(right->shownSelf());
  EXPECT_FALSE(siding->shownSelf());
  EXPECT_EQ(second->i, 1);
  for (const char* j : {"Junctions/SingleJunction", "Junctions/SidingJunction"})
    EXPECT_TRUE(scene->findAny(j)->get<TrackJunction>()->toBranch()) << j;
}

// No frame runs, so what is checked comes from the click itself. A click that toggled the junction
// would put it back on the second press.
TEST(SingleTrack, APressedButtonSendsTheTrainOntoTheBranchEvenTwice) {
  Engine engine;
  Scene scene(engine, "s", 2);
  Object& j = scene.create("J");
  auto& junction = j.add<TrackJunction>();
  Object& b = scene.create("B");
  auto& action = b.add<TrackChangeSwitch>();
  action.Junction = &junction;
  action.Switch_Click();
  EXPECT_TRUE(junction.toBranch());
  EXPECT_FALSE(b.shownSelf());
  b.setShown(true);
  action.Switch_Click();
  EXPECT_TRUE(junction.toBranch());
}

// The file must load without error first, so that the failure comes from building and not from
// reading.
TEST(SingleTrack, AButtonJunctionWithoutTheSectionIsAnErrorNamingTheField) {
  content::LevelData level;
  std::string error;
  ASSERT_TRUE(content::loadLevelFile(fixtureFile(kFixture), level, error)) << error;
  // Picked by position, so the zone must stay second among the file's actors.
  level.actors.erase(level.actors.begin() + 1);  // the "CollScript2" zone
  Engine engine;
  Scene scene(engine, "single", 2);
  EXPECT_FALSE(content::buildLevel(scene, level, error));
  EXPECT_NE(error.find("junctions[1].switchedBy: expected \"lever\" in a level without a "
                       "\"CollScript2\" zone"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace cl
