/*
 * Checks the handler that takes over on the single-track part of the route. The fixture fills in
 * its references, then sends a zone to the main handler, which switches this one on. The tests
 * pass tagged zones straight to its trigger methods, without moving a train into them, and let the
 * game clock run for the delayed effects. Both handlers stay in the scene, so several tests also
 * check that the main handler's flags have not changed.
 */
#include "train/train_collision_script2.h"

#include "common/tags.h"
#include "fixture.h"
#include "support/heard_sounds.h"

namespace cl::testing {
namespace {

// The single-track handler, enabled, on the player's train beside the main
// handler of the fixture.
struct SingleTrack : Handled {
  Object* changeButton = nullptr;
  Object* buttons[2] = {};
  TrainCollisionScript2* h2 = nullptr;

  // The references are filled in before the zone at the end enables the handler, so they are in
  // place when the closing frame runs it. The oncoming train's controller is switched off here so
  // that a test can see the handler switch it on.
  SingleTrack() {
    Object* canvas = scene->find("Canvas");
    changeButton = &hidden("TrackChangeRightButton", canvas);
    buttons[0] = &hidden("TrackChangeButton1", canvas);
    buttons[1] = &hidden("TrackChangeButton2", canvas);
    oncoming->setEnabled(false);
    h2 = second;
    h2->TrainsplineController = follower;
    h2->SpeedLimitUI = speedLimitUI;
    h2->StationCrossUI = stationCrossUI;
    h2->TrackBusyUI = trackBusyUI;
    h2->TrainManager = trainBody;
    h2->AiTrainManager = aiTrain;
    h2->DupPlayerTrainPos = playerWreck;
    h2->DupAITrainPos = aiWreck;
    h2->Metal_effectPrefab = &sparks;
    h2->MetalEffectPos = effectPos;
    h2->MetalSound = &metal;
    h2->TrackChangeRightButton = changeButton;
    h2->TrackChangeButtons = {buttons[0], buttons[1]};
    h2->AICarScriptArray = {cars[0], cars[1]};
    h2->DeerRunArray = {deer[0], deer[1]};
    h2->TrainAiControllerzzScript = oncoming;
    events->onTriggerEnter(zone(tags::CollScript2));  // as the route does
    engine.frame();
  }
  void enter2(const char* tag) { h2->onTriggerEnter(zone(tag)); }
};

TEST_F(SingleTrack, LogsItsCounterEveryFrameAndShowsTheButtonsInOrder) {
  ASSERT_TRUE(h2->isActiveAndEnabled());
  // Drops what the fixture's own frame logged, so three frames give exactly three lines.
  engine.log().clear();
  engine.runFrames(3);
  EXPECT_EQ(engine.log().count("i Val:0"), 3u);

  enter2(tags::TrackChnage1);
  EXPECT_TRUE(buttons[0]->shownSelf());
  EXPECT_FALSE(buttons[1]->shownSelf());
  // The counter picks the button: the first zone shows entry 0 and raises i to 1, the second shows
  // entry 1 and raises it to 2.
  enter2(tags::TrackChnage1);
  EXPECT_TRUE(buttons[1]->shownSelf());
  EXPECT_EQ(h2->i, 2);
  EXPECT_EQ(engine.log().count("Yess"), 2u);
  engine.frame();
  EXPECT_EQ(engine.log().lines().back().text, "i Val:2");

  // This zone has a button of its own and leaves i alone, so entering it twice is harmless to the
  // order above.
  enter2(tags::TrackChange);
  enter2(tags::TrackChange);  // shows the same button again
  EXPECT_TRUE(changeButton->shownSelf());
  EXPECT_EQ(h2->i, 2);
}

TEST_F(SingleTrack, SwitchesTheOncomingTrainsControllerOnAndStartsIt) {
  ASSERT_FALSE(oncoming->enabled());
  enter2(tags::AiTrain);
  // No frame runs between the zone and these checks, so the request is seen before the controller
  // can act on it or clear it.
  EXPECT_TRUE(oncoming->enabled());
  EXPECT_TRUE(oncoming->AiTrainStartBool);
}

TEST_F(SingleTrack, SharedZonesActAsInTheMainHandlerOnItsOwnFlags) {
  enter2(tags::SpeedLimit);
  enter2(tags::TrackBusy);
  EXPECT_TRUE(speedLimitUI->shownSelf());
  EXPECT_TRUE(trackBusyUI->shownSelf());
  // Hidden again because the traffic car zone shows the same message, which would otherwise
  // already be up.
  trackBusyUI->hide();
  enter2(tags::TrafficCar);
  EXPECT_TRUE(trackBusyUI->shownSelf());
  EXPECT_TRUE(cars[0]->enabled() && cars[1]->enabled());
  enter2(tags::Deer);
  EXPECT_TRUE(deer[0]->enabled() && deer[1]->enabled());

  follower->speed = 0.0f;
  // Intermediate stops are not handled here, even at zero speed; only the final stop point
  // registers.
  h2->onTriggerStay(zone(tags::StopPointMulti));
  EXPECT_FALSE(h2->TrainStopBool);
  h2->onTriggerStay(zone(tags::StopPoint));
  EXPECT_TRUE(h2->TrainStopBool);
  EXPECT_TRUE(h2->MissionCompleteBool);
  EXPECT_FALSE(events->TrainStopBool);

  const double t0 = now();
  enter2(tags::MissionFailed);
  EXPECT_TRUE(stationCrossUI->shownSelf());
  // The failure is due 6.5 seconds after the zone, and the two checks lie 0.1 seconds on either
  // side.
  runUntil(t0 + 6.4);
  EXPECT_FALSE(h2->MissionFailedBool);
  runUntil(t0 + 6.6);
  EXPECT_TRUE(h2->MissionFailedBool);
  EXPECT_FALSE(events->MissionFailedBool);
}

TEST_F(SingleTrack, OncomingTrainCrashRunsOnItsOwnAndFailsItsOwnFlag) {
  HeardSounds heard(engine);
  const double t0 = now();
  enter2(tags::AiTrainCol);
  EXPECT_EQ(sparksAlive(), 1);
  EXPECT_EQ(heard.count("Metal"), 1u);
  EXPECT_EQ(engine.device().vibrations(), 1);
  runUntil(t0 + 0.52);
  EXPECT_TRUE(playerWreck->shownInHierarchy());
  // Detached from its train, so hiding the train does not hide the wreck with it.
  EXPECT_EQ(aiWreck->parent(), nullptr);
  EXPECT_FALSE(trainBody->shownSelf());
  EXPECT_FALSE(aiTrain->shownSelf());
  // The failure comes 7 seconds after the zone and sets this handler's flag only.
  runUntil(t0 + 7.1);
  EXPECT_TRUE(h2->MissionFailedBool);
  EXPECT_FALSE(events->MissionFailedBool);
}

TEST_F(SingleTrack, IgnoresTheMainHandlersOtherZones) {
  trainBody->setPosition({0, 0, 10});
  for (const char* tag :
       {tags::Points, tags::Racewin, tags::CollScript2, tags::AiTrainMulti, tags::TrackChangeRight,
        tags::TrackChangeLeft, tags::AiTrainColMulti, tags::PBuggy2, tags::StopPoint})
    enter2(tag);
  // Counted before the run, since an action scheduled by mistake could fire within the eight
  // seconds and leave nothing pending. Eight seconds also outlast the longest delay tested here, 7
  // seconds.
  const size_t pending = scene->pendingActionCount();
  engine.runFor(8.0);
  EXPECT_EQ(h2->i, 0);
  EXPECT_FALSE(jeep->enabled());
  EXPECT_FALSE(oncomingMulti[0]->AiTrainStartBool);
  EXPECT_EQ(sparksAlive(), 0);
  EXPECT_EQ(engine.device().vibrations(), 0);
  EXPECT_TRUE(trainBody->shownSelf());
  EXPECT_FALSE(h2->MissionFailedBool);
  EXPECT_EQ(engine.log().count("player col"), 0u);
  EXPECT_EQ(pending, 0u);
}

TEST_F(SingleTrack, EnablingAndDisablingChangeNothing) {
  // White stands out from the red the main handler gives the arrows at its start, so a repaint on
  // enabling or disabling would show.
  rightArrow->color = Color::white();
  const double t0 = now();
  enter2(tags::MissionFailed);
  // Unlike the main handler, this one keeps its pending failure when disabled, so the flag still
  // rises after 6.5 seconds.
  h2->setEnabled(false);
  h2->setEnabled(true);
  h2->setEnabled(false);
  EXPECT_EQ(rightArrow->color, Color::white());
  runUntil(t0 + 6.6);
  EXPECT_TRUE(h2->MissionFailedBool);
}

}  // namespace
}  // namespace cl::testing
