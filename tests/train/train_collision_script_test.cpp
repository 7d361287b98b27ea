/*
 * Checks how the main handler on the player's train turns zones and collisions into stops,
 * messages, crashes and a failed level. The tests call its trigger and collision methods directly
 * with tagged objects, then read its flags and counters and the objects it shows or hides. Delayed
 * effects are checked by running the game clock to just before and just after they are due.
 * Several zones can have actions pending at once, so the tests also cover which one comes first
 * and which ones disabling the handler cancels.
 */
#include "train/train_collision_script.h"

#include <functional>
#include <string>

#include "common/motion.h"
#include "common/tags.h"
#include "fixture.h"
#include "support/heard_sounds.h"

namespace cl::testing {
namespace {

using TrainEvents = Handled;

TEST_F(TrainEvents, ArrowsAreFoundByPathAndStartRed) {
  EXPECT_EQ(events->RightIndicator.get(), rightArrow);
  EXPECT_EQ(events->LeftIndicator.get(), leftArrow);
  EXPECT_EQ(rightArrow->color, Color::red());
  EXPECT_EQ(leftArrow->color, Color::red());
}

// A stop zone, the speed inside it, and which of the two kinds of stop must register.
struct StopRow {
  const char* tag;
  float speed;
  bool final, intermediate;
};

// The comparison with zero is exact: 0.001 and -0.001 both count as moving. The last row shows
// that standing still in a zone of another kind registers nothing.
TEST_F(TrainEvents, StopZonesRegisterOnlyAtExactlyZeroSpeed) {
  const StopRow rows[] = {
      {tags::StopPoint, 0.001f, false, false},    {tags::StopPoint, -0.001f, false, false},
      {tags::StopPointMulti, 0.5f, false, false}, {tags::StopPoint, 0.0f, true, false},
      {tags::StopPointMulti, 0.0f, false, true},  {tags::MissionFailed, 0.0f, false, false},
  };
  for (const StopRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.tag << " at " << r.speed);
    // The flags stay set once raised, so each row has to start from a cleared state.
    events->TrainStopBool = events->MissionCompleteBool = events->TrainStopBoolMulti = false;
    events->TrainStopCounter = 0;
    follower->speed = r.speed;
    events->onTriggerStay(zone(r.tag));
    EXPECT_EQ(events->TrainStopBool, r.final);
    EXPECT_EQ(events->MissionCompleteBool, r.final);
    EXPECT_EQ(events->TrainStopBoolMulti, r.intermediate);
    EXPECT_EQ(events->TrainStopCounter, r.intermediate ? 1 : 0);
  }
  // The doors opening reset the counter: the standing train offers the door
  // button again.
  Object& station = zone(tags::StopPointMulti);
  follower->speed = 0.3f;  // a fresh arrival: rolling in, then at rest
  events->onTriggerStay(station);
  follower->speed = 0.0f;
  events->onTriggerStay(station);
  events->TrainStopCounter = 0;
  events->onTriggerStay(station);
  EXPECT_TRUE(events->TrainStopBoolMulti);
  EXPECT_EQ(events->TrainStopCounter, 1);
  // The doors closing release the stop: the same standing train does not
  // register again (its controls would stay frozen), not until it has moved.
  events->TrainStopBoolMulti = false;
  events->TrainStopCounter = 0;
  events->onTriggerStay(station);
  events->onTriggerStay(station);
  EXPECT_FALSE(events->TrainStopBoolMulti);
  EXPECT_EQ(events->TrainStopCounter, 0);
  // Moving at 0.2 makes the stop available again, and the next zero speed raises the counter from
  // 0 to 1.
  follower->speed = 0.2f;
  events->onTriggerStay(station);
  follower->speed = 0.0f;
  events->onTriggerStay(station);
  EXPECT_TRUE(events->TrainStopBoolMulti);
  EXPECT_EQ(events->TrainStopCounter, 1);
}

TEST_F(TrainEvents, TrackChangeZonesTwiceWithinFiveSecondsRunBothResets) {
  struct Side {
    const char* tag;
    // A pointer to member, so that one loop can read and set a different flag for each side.
    bool TrainCollisionScript::*flag;
    Image* arrow;
  };
  const Side sides[] = {
      {tags::TrackChangeRight, &TrainCollisionScript::TrackChangeRightBool, rightArrow},
      {tags::TrackChangeLeft, &TrainCollisionScript::TrackChangeLefttBool, leftArrow}};
  // Both sides raise the same counter i, so the expected value runs on: 2 after the right side, 4
  // after the left.
  int zones = 0;
  for (const Side& side : sides) {
    SCOPED_TRACE(side.tag);
    const double t0 = now();
    enter(side.tag);
    runUntil(t0 + 2.0);
    // Each entry schedules its own reset five seconds later, here at 5.0 and 7.0 seconds after t0.
    // The second entry neither cancels nor postpones the first reset.
    enter(side.tag);
    zones += 2;
    EXPECT_EQ(events->i, zones);
    EXPECT_TRUE(events->*side.flag);
    EXPECT_EQ(side.arrow->color, Color::green());
    runUntil(t0 + 4.9);
    EXPECT_TRUE(events->*side.flag);
    runUntil(t0 + 5.1);  // the first reset already clears it
    EXPECT_FALSE(events->*side.flag);
    EXPECT_EQ(side.arrow->color, Color::red());
    // The junction lit again by the level: the second reset still comes.
    events->*side.flag = true;
    side.arrow->color = Color::green();
    // The flag and colour were set back by hand because the reset at 5.0 had cleared them; without
    // that the one at 7.0 would leave no trace.
    runUntil(t0 + 7.1);
    EXPECT_FALSE(events->*side.flag);
    EXPECT_EQ(side.arrow->color, Color::red());
  }
  EXPECT_EQ(events->i, 4);
}

struct FailRow {
  const char* name;
  // Takes the fixture as an argument because the table is built before a fixture exists.
  std::function<void(Handled&)> cause;
  double after;  // seconds from the cause to the failure
  // A delay ends on a frame, so each link in a chain can add up to one frame. A crash that first
  // shows the wreck and then waits for the failure has two links.
  int frames;    // frames the chain of delays may round up by
};

class FailPath : public Handled, public ::testing::WithParamInterface<FailRow> {};

TEST_P(FailPath, FailsTheLevelAfterItsDelays) {
  const FailRow& r = GetParam();
  const double t0 = now();
  r.cause(*this);
  // A result that is not positive means the flag did not rise within 20 seconds.
  const double t = timeWhen([&] { return events->MissionFailedBool; }, t0 + 20.0);
  ASSERT_GT(t, 0.0);
  // The failure may not come early. The tiny tolerance only covers rounding in the sums of times.
  EXPECT_GE(t - t0, r.after - 1e-6);
  EXPECT_LE(t - t0, r.after + r.frames * dt() + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Handler, FailPath,
    ::testing::Values(
        FailRow{"RunningPastAStation", [](Handled& h) { h.enter(tags::MissionFailed); }, 6.5, 1},
        FailRow{"OncomingTrain", [](Handled& h) { h.enter(tags::AiTrainCol); }, 7.0, 2},
        FailRow{"OneOfSeveralOncomingTrains",
                [](Handled& h) {
                  // A train has to be released first, since the crash zone acts on the one started
                  // last.
                  h.enter(tags::AiTrainMulti);
                  h.enter(tags::AiTrainColMulti);
                },
                7.0, 2},
        FailRow{"AnotherTrainsBody",
                [](Handled& h) {
                  h.events->onCollisionBegin(
                      h.contactWith(h.zone(tags::TrainCol), {0, 1, 5}, {0, 0, -1}));
                },
                6.7, 2},
        FailRow{"ARoadCar",
                [](Handled& h) {
                  h.events->onCollisionBegin(
                      h.contactWith(h.zone(tags::TrafficCar), {0, 1, 5}, {1, 0, 0}));
                },
                3.5, 1},
        // Both schedule the failure; the earlier one sets the flag.
        FailRow{"StationPassedThenTheOncomingTrain",
                [](Handled& h) {
                  // The station's failure is due at 6.5 seconds and the crash's at 1.0 + 7.0 =
                  // 8.0, so the flag rises at 6.5 after a single delay.
                  h.enter(tags::MissionFailed);
                  h.runUntil(h.now() + 1.0);
                  h.enter(tags::AiTrainCol);
                },
                6.5, 1}),
    [](const ::testing::TestParamInfo<FailRow>& info) { return info.param.name; });

TEST_F(TrainEvents, OncomingTrainCrashFlashesThenLeavesBothWrecks) {
  HeardSounds heard(engine);
  trainBody->setPosition({2, 0, 40});  // the train has moved on its way
  // World positions, taken after the train has moved. The wrecks must still be there once they
  // have no parent, so detaching may not shift them.
  const Vec3 wreckAt = playerWreck->position();
  const Vec3 aiWreckAt = aiWreck->position();
  const double t0 = now();
  enter(tags::AiTrainCol);

  EXPECT_EQ(engine.device().vibrations(), 1);
  ASSERT_EQ(sparksAlive(), 1);
  // A Ref, so the test can see the sparks disappear: they last beyond 0.43 seconds and are gone by
  // 0.47, before the wrecks take the trains' place.
  Ref<Object> copy = scene->find("Sparks");
  EXPECT_TRUE(samePosition(copy->position(), effectPos->position()));
  EXPECT_LT(angleBetween(copy->rotation(), effectPos->rotation()), 0.01f);
  ASSERT_EQ(heard.size(), 1u);
  const HeardSound& bang = heard[0];
  EXPECT_EQ(bang.clip, "Metal");
  EXPECT_EQ(bang.volume, 0.5f);
  EXPECT_TRUE(bang.oneShot);
  EXPECT_EQ(bang.source, "PlayerTrain");

  runUntil(t0 + 0.43);
  EXPECT_TRUE(copy);
  EXPECT_FALSE(playerWreck->shownSelf());
  runUntil(t0 + 0.47);
  EXPECT_FALSE(copy);
  runUntil(t0 + 0.52);
  for (Object* wreck : {playerWreck, aiWreck}) {
    EXPECT_TRUE(wreck->shownInHierarchy());
    EXPECT_EQ(wreck->parent(), nullptr);
  }
  EXPECT_TRUE(samePosition(playerWreck->position(), wreckAt));
  EXPECT_TRUE(samePosition(aiWreck->position(), aiWreckAt));
  EXPECT_FALSE(trainBody->shownSelf());
  EXPECT_FALSE(aiTrain->shownSelf());
  EXPECT_FALSE(events->MissionFailedBool);
}

TEST_F(TrainEvents, SeveralOncomingTrainsStartInTurnAndTheLastStartedOneCrashes) {
  // The empty entry in the middle stops the sequence: j counts the trains started and does not
  // move past it, so the train behind it is not reached.
  events->TrainAiControllerScriptMulti = {oncomingMulti[0], nullptr, oncomingMulti[1]};
  enter(tags::AiTrainMulti);
  EXPECT_TRUE(oncomingMulti[0]->AiTrainStartBool);
  EXPECT_EQ(events->j, 1);
  enter(tags::AiTrainMulti);  // an empty entry: skipped, j stays
  EXPECT_EQ(events->j, 1);
  EXPECT_FALSE(oncomingMulti[1]->AiTrainStartBool);

  // Without the gap, j = 1 now points at the second train, and starting it raises j to 2.
  events->TrainAiControllerScriptMulti = {oncomingMulti[0], oncomingMulti[1]};
  enter(tags::AiTrainMulti);
  EXPECT_TRUE(oncomingMulti[1]->AiTrainStartBool);
  EXPECT_EQ(events->j, 2);
  enter(tags::AiTrainMulti);  // past the end: nothing
  EXPECT_EQ(events->j, 2);

  const double t0 = now();
  // The crash takes the train started last, index j - 1 = 1, so the first train and its wreck stay
  // as they were.
  enter(tags::AiTrainColMulti);
  EXPECT_EQ(sparksAlive(), 1);
  EXPECT_EQ(engine.device().vibrations(), 1);
  runUntil(t0 + 0.52);
  EXPECT_TRUE(multiWreck[1]->shownInHierarchy());
  EXPECT_EQ(multiWreck[1]->parent(), nullptr);
  EXPECT_FALSE(multiTrain[1]->shownSelf());
  EXPECT_TRUE(multiTrain[0]->shownSelf());
  EXPECT_FALSE(multiWreck[0]->shownSelf());
  EXPECT_TRUE(playerWreck->shownInHierarchy());
  EXPECT_FALSE(trainBody->shownSelf());
  EXPECT_TRUE(aiTrain->shownSelf());  // the single oncoming train is not involved
}

TEST_F(TrainEvents, HittingAnotherTrainsBodySparksAtTheContactThenWrecksThePlayer) {
  HeardSounds heard(engine);
  Object& body = zone(tags::TrainCol);
  // A slanted normal, so that sparks left upright would fail the comparison with the copy's up
  // direction.
  const Vec3 normal = Vec3{0, 1, -1}.normalized();
  const double t0 = now();
  events->onCollisionBegin(contactWith(body, {1, 2, 3}, normal));
  ASSERT_EQ(sparksAlive(), 1);
  Object* copy = scene->find("Sparks");
  EXPECT_TRUE(samePosition(copy->position(), {1, 2, 3}));
  const Vec3 up = copy->up();
  EXPECT_NEAR(up.y, normal.y, 1e-5f);
  EXPECT_NEAR(up.z, normal.z, 1e-5f);
  EXPECT_EQ(engine.device().vibrations(), 1);
  EXPECT_TRUE(heard.empty());  // the contact sparks are silent

  runUntil(t0 + 0.22);  // the crash flash at the effect point, with its sound
  // The contact sparks are still alive when the crash flash adds its own, hence two. Only the
  // flash brings the sound.
  EXPECT_EQ(sparksAlive(), 2);
  EXPECT_EQ(heard.count("Metal"), 1u);
  EXPECT_TRUE(playerWreck->shownInHierarchy());
  EXPECT_EQ(playerWreck->parent(), nullptr);
  EXPECT_FALSE(trainBody->shownSelf());
  EXPECT_FALSE(aiWreck->shownSelf());
  EXPECT_TRUE(aiTrain->shownSelf());
  runUntil(t0 + 0.7);
  EXPECT_EQ(sparksAlive(), 0);
}

TEST_F(TrainEvents, DisablingCancelsFivePendingActionsButNotTheOncomingCrash) {
  HeardSounds heard(engine);
  // Five actions get cancelled: the station's failure, the two arrow resets, the crash with one of
  // several trains and the accident with another train's body. The crash with the single oncoming
  // train, entered last, must go through.
  enter(tags::MissionFailed);
  enter(tags::TrackChangeRight);
  enter(tags::TrackChangeLeft);
  enter(tags::AiTrainMulti);
  enter(tags::AiTrainColMulti);
  events->onCollisionBegin(contactWith(zone(tags::TrainCol), {}, Vec3::up()));
  enter(tags::AiTrainCol);
  // No frame has run since the first zone, so the delays above all count from this moment.
  const double t0 = now();
  events->setEnabled(false);

  // By 6.9 seconds the station's failure, due at 6.5, would have come. The one at 7.0 belongs to
  // the oncoming crash.
  runUntil(t0 + 6.9);
  EXPECT_FALSE(events->MissionFailedBool);  // the station's failure was cancelled
  EXPECT_TRUE(events->TrackChangeRightBool);
  EXPECT_TRUE(events->TrackChangeLefttBool);
  EXPECT_EQ(rightArrow->color, Color::green());
  EXPECT_FALSE(multiWreck[0]->shownSelf());
  // One sound for each of the two oncoming crashes, played on entering their zones; the accident's
  // would have come later with its flash.
  EXPECT_EQ(heard.count("Metal"), 2u);       // no flash of the cancelled accident
  EXPECT_TRUE(aiWreck->shownInHierarchy());  // the oncoming crash went ahead
  runUntil(t0 + 7.1);
  EXPECT_TRUE(events->MissionFailedBool);
}

TEST_F(TrainEvents, HidingTheHandlersOwnTrainAtTheCrashStillFailsTheLevel) {
  // In a scene where the handler sits on the moving train itself, hiding it
  // disables the handler; the failure is scheduled after that.
  events->TrainManager = train;
  const double t0 = now();
  // This failure, due at 6.5 seconds, is pending when the crash hides the train at about 0.5, and
  // the disabling cancels it. Only the one scheduled after the hiding remains, due at 7.0.
  enter(tags::MissionFailed);
  enter(tags::AiTrainCol);
  runUntil(t0 + 0.52);
  EXPECT_FALSE(events->isActiveAndEnabled());
  EXPECT_TRUE(playerWreck->shownInHierarchy());
  runUntil(t0 + 6.9);
  EXPECT_FALSE(events->MissionFailedBool);
  runUntil(t0 + 7.1);
  EXPECT_TRUE(events->MissionFailedBool);
}

TEST_F(TrainEvents, ZonesActOnTheMessagesAndTheOtherActors) {
  enter(tags::SpeedLimit);
  EXPECT_TRUE(speedLimitUI->shownSelf());
  enter(tags::MissionFailed);
  EXPECT_TRUE(stationCrossUI->shownSelf());
  enter(tags::TrackBusy);
  EXPECT_TRUE(trackBusyUI->shownSelf());

  // Hidden again so that the traffic car zone, which shows the same message, can be seen to do so.
  trackBusyUI->hide();
  enter(tags::TrafficCar);
  EXPECT_TRUE(trackBusyUI->shownSelf());
  EXPECT_TRUE(cars[0]->enabled() && cars[1]->enabled());
  EXPECT_FALSE(deer[0]->enabled());
  enter(tags::Deer);
  EXPECT_TRUE(deer[0]->enabled() && deer[1]->enabled());

  enter(tags::AiTrain);
  EXPECT_TRUE(oncoming->AiTrainStartBool);
  enter(tags::CollScript2);
  EXPECT_TRUE(second->enabled());
  // The main handler stays on when the second one is enabled, so both are active from here.
  EXPECT_TRUE(events->enabled());
  enter(tags::PBuggy2);
  EXPECT_TRUE(jeep->enabled());

  enter(tags::Points);
  enter(tags::Points);
  EXPECT_EQ(events->PlayerTrainPoints, 2);
  EXPECT_EQ(engine.log().count("player col"), 2u);

  // A Ref, because the marker is only marked for destruction by the zone and goes with the next
  // frame.
  Ref<Object> marker = zone(tags::Racewin);
  events->onTriggerEnter(*marker);
  EXPECT_EQ(events->PlayerTraincounter, 1);
  EXPECT_TRUE(marker->destroyPending());
  engine.frame();
  EXPECT_FALSE(marker);
}

// The handler has no references filled in, yet what depends only on its own state must still work:
// counters, flags, delays and vibration.
TEST_F(Level, AHandlerWithEmptyReferencesSkipsTheirRules) {
  engine.prefs().writeString("Vibration", "True");
  TrainCollisionScript& bare = scene->create("Bare").add<TrainCollisionScript>();
  engine.frame();
  for (const char* tag : {tags::Points, tags::Racewin, tags::MissionFailed, tags::CollScript2,
                          tags::SpeedLimit, tags::AiTrain, tags::AiTrainMulti, tags::TrackBusy,
                          tags::TrackChangeRight, tags::TrackChangeLeft, tags::AiTrainCol,
                          tags::AiTrainColMulti, tags::TrafficCar, tags::Deer, tags::PBuggy2})
    bare.onTriggerEnter(zone(tag));
  bare.onTriggerStay(zone(tags::StopPoint));
  Collision hit;
  hit.other = &zone(tags::TrainCol);
  hit.contactCount = 1;
  bare.onCollisionBegin(hit);
  // Longer than the 7 seconds of the slowest failure, so the delayed steps also meet the empty
  // references.
  engine.runFor(8.0);
  EXPECT_FALSE(bare.TrainStopBool);  // no follower: no stop
  EXPECT_EQ(bare.j, 0);
  // One for each of the two track change zones, counted even though there are no arrows to colour.
  EXPECT_EQ(bare.i, 2);
  EXPECT_TRUE(bare.MissionFailedBool);
  // One for each crash: the single oncoming train, one of several, and the other train's body.
  EXPECT_EQ(engine.device().vibrations(), 3);
}

class VibrationSetting : public Handled, public ::testing::WithParamInterface<const char*> {
 public:
  VibrationSetting() : Handled(false) {}
};

// The text is compared exactly, so a different case or a trailing space turns vibration off. With
// "True" the oncoming crash and the body contact vibrate once each, which makes 2.
TEST_P(VibrationSetting, OnlyExactlyTrueVibrates) {
  engine.prefs().writeString("Vibration", GetParam());
  enter(tags::AiTrainCol);
  events->onCollisionBegin(contactWith(zone(tags::TrainCol), {}, Vec3::up()));
  EXPECT_EQ(engine.device().vibrations(), std::string(GetParam()) == "True" ? 2 : 0);
}

// The values can't serve as test names, since an empty text or one with a space is not allowed
// there. The names are matched by position, so they must stay in the order of the value list, with
// one name for each value.
std::string vibrationCaseName(const ::testing::TestParamInfo<const char*>& info) {
  static const char* const kNames[] = {"ExactlyTrue", "False", "LowerCaseTrue", "Empty",
                                       "TrueWithASpace"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Values, VibrationSetting,
                         ::testing::Values("True", "False", "true", "", "True "),
                         vibrationCaseName);

}  // namespace
}  // namespace cl::testing
