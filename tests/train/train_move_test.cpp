/*
 * Checks the train's speed control at three depths. The lever's notch table is tested as a plain
 * function, then a single frame is run from a chosen lever and speed, and then whole drives are
 * run with brakes, stops, sounds, horn and rival. The tests for moving trains share the Driven
 * fixture: they set the lever or a follower's speed, advance the engine, and read back what that
 * frame left. Several expectations depend on a frame passing on the speed it found at its start,
 * so effects of a new speed are checked one frame later.
 */
#include "train/train_move.h"

#include <cctype>
#include <cmath>
#include <string>

#include "fixture.h"
#include "train/speed_limit_ui_false.h"

namespace cl::testing {
namespace {

struct NotchRow {
  float lever;
  int band;
  float fill, target;
};

TEST(TrainMoveNotch, LeverBandsCompareTheWidenedLeverWithDoubleBounds) {
  // Each bound is tried from both sides. 0.2f widens to about 0.200000003, which is above the
  // double 0.2, so it belongs to band 2, while 0.1999999f stays in band 1. 0.4f, 0.6f and 0.8f
  // also widen to slightly more than their decimal values.
  const NotchRow rows[] = {
      {-0.5f, 0, 0.0f, 0.0f},       {0.0f, 0, 0.0f, 0.0f},       {1e-7f, 1, 0.2f, 4.0f},
      {0.1f, 1, 0.2f, 4.0f},        {0.1999999f, 1, 0.2f, 4.0f}, {0.2f, 2, 0.4f, 8.0f},
      {0.3999999f, 2, 0.4f, 8.0f},  {0.4f, 3, 0.6f, 12.0f},      {0.6f, 4, 0.8f, 16.0f},
      {0.7999999f, 4, 0.8f, 16.0f}, {0.8f, 5, 1.0f, 20.0f},      {1.0f, 5, 1.0f, 20.0f},
      {1.0000001f, -1, 0.0f, 0.0f}, {2.0f, -1, 0.0f, 0.0f},
  };
  for (const NotchRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "lever " << r.lever);
    TrainMove::Notch n = TrainMove::notchOf(r.lever);
    EXPECT_EQ(n.band, r.band);
    // Band -1 marks a lever above 1. Its fill and target are not compared, so the zeros in those
    // rows are only fillers.
    if (r.band >= 0) {
      EXPECT_EQ(n.fill, r.fill);
      EXPECT_EQ(n.target, r.target);
    }
  }
}

// One frame of the lever at a given speed: up by a step, down by a step,
// held, or set to exactly 0; and the gauge fill shown.
enum class Change { Up, Down, Held, Zero };
struct FrameRow {
  float lever;
  float speed;
  Change change;
  float fill;
};

class LeverFrame : public Driven, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(LeverFrame, MovesTheSpeedOneStepTowardsTheNotchTarget) {
  const FrameRow& r = GetParam();
  lever->setValue(r.lever);
  // No row expects a fill of 0.5, so a frame that left the gauge alone would fail.
  gauge->setFillAmount(0.5f);
  follower->speed = r.speed;
  // The new local already hides the fixture's step() inside its own initialiser, hence this->.
  const float step = this->step();
  engine.frame();
  switch (r.change) {
    case Change::Up:
      EXPECT_EQ(speed(), r.speed + step);
      break;
    case Change::Down:
      EXPECT_EQ(speed(), r.speed - step);
      break;
    case Change::Held:
      EXPECT_EQ(speed(), r.speed);
      break;
    case Change::Zero:
      EXPECT_EQ(speed(), 0.0f);
      // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign needs its own check.
      EXPECT_FALSE(std::signbit(speed()));
      break;
  }
  EXPECT_EQ(gauge->fillAmount(), r.fill);
}

// "Row3Lever0_100000AtSpeed4_000000Up": the row's lever, speed and change.
std::string frameRowName(const ::testing::TestParamInfo<FrameRow>& info) {
  // Indexed by the value of Change, so the order must match the enumerators.
  static const char* const kChange[] = {"Up", "Down", "Held", "Zero"};
  // The index keeps names distinct where the printed values agree: to_string gives six decimals,
  // so 0.1999999f and 0.2f both read 0.200000.
  std::string name =
      "Row" + std::to_string(info.index) + "Lever" + std::to_string(info.param.lever) + "AtSpeed" +
      std::to_string(info.param.speed) + kChange[static_cast<int>(info.param.change)];
  // GoogleTest refuses names with points or minus signs, so a speed of -0.01 ends up as _0_010000.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, LeverFrame,
    ::testing::Values(
        FrameRow{0.0f, 5.0f, Change::Down, 0.0f},  // coast
        FrameRow{0.0f, 0.0f, Change::Zero, 0.0f}, FrameRow{0.0f, -0.01f, Change::Zero, 0.0f},
        FrameRow{0.1f, 0.0f, Change::Up, 0.2f},
        FrameRow{0.1f, 4.0f, Change::Up, 0.2f},  // at the target it still rises
        FrameRow{0.1f, 4.5f, Change::Down, 0.2f}, FrameRow{0.1999999f, 5.0f, Change::Down, 0.2f},
        FrameRow{0.2f, 5.0f, Change::Up, 0.4f},  // exactly 0.2 drives towards 8
        FrameRow{0.4f, 9.0f, Change::Up, 0.6f}, FrameRow{0.6f, 13.0f, Change::Up, 0.8f},
        FrameRow{0.6f, 16.0f, Change::Up, 0.8f}, FrameRow{0.7999999f, 17.0f, Change::Down, 0.8f},
        FrameRow{0.8f, 17.0f, Change::Up, 1.0f},  // exactly 0.8 drives towards 20
        FrameRow{0.5f, 20.0f, Change::Down, 0.6f},
        FrameRow{1.0f, 20.0f, Change::Held, 1.0f},  // only band 5 holds its target
        FrameRow{1.0f, 20.001f, Change::Down, 1.0f}, FrameRow{1.0f, 19.999f, Change::Up, 1.0f}),
    frameRowName);

using TrainMoveTest = Driven;

TEST_F(TrainMoveTest, LeverAtALowNotchTakesAStandingTrainToFourAndHoldsIt) {
  lever->setValue(0.1f);
  drive(8.0);
  // At half a unit a second, 4 is reached in about 8 s. The speed then rises at the target and
  // falls above it, so it hovers instead of settling, and the tolerance is one step plus rounding.
  EXPECT_NEAR(speed(), 4.0f, step() + 1e-3f);
  for (int f = 0; f < 600; ++f) {
    engine.frame();
    ASSERT_NEAR(speed(), 4.0f, step() + 1e-3f);
  }
}

TEST_F(TrainMoveTest, ExactNotchPositionsDriveTowardsTheUpperTargets) {
  lever->setValue(0.2f);
  // From rest to 8 takes about 16 s, and from 8 to 20 about 24 s, so both drives leave time to
  // spare.
  drive(20.0);
  EXPECT_NEAR(speed(), 8.0f, step() + 1e-3f);
  lever->setValue(0.8f);
  drive(30.0);
  EXPECT_NEAR(speed(), 20.0f, step() + 1e-3f);
}

TEST_F(TrainMoveTest, TopToBottomNotchSlowsAtTheAcceleratingRate) {
  lever->setValue(1.0f);
  follower->speed = 20.0f;
  engine.frame();
  ASSERT_EQ(speed(), 20.0f);
  lever->setValue(0.1f);
  drive(1.0);
  EXPECT_NEAR(speed(), 19.5f, 2 * step());
  // From 19.5 down to 4 is 15.5, which takes 31 s at 0.5 a second.
  drive(31.0);
  EXPECT_NEAR(speed(), 4.0f, step() + 1e-3f);
}

TEST_F(TrainMoveTest, BrakeGoesBelowZeroForOneFrameThenSetsExactlyZero) {
  lever->setValue(1.0f);  // the lever is ignored while braking
  follower->speed = 0.01f;
  move->BrakesApply_Click();
  EXPECT_EQ(move->speedDelay, 0.7f);
  EXPECT_TRUE(move->ApplyBrakesBool);
  EXPECT_FALSE(brakeOff->shownSelf());
  EXPECT_TRUE(brakeOn->shownSelf());

  // The brake takes off a full step without clamping while the speed is above zero. The step must
  // exceed 0.01 for this case, so dt() has to be more than 0.007 s. The next frame finds a
  // negative speed and sets zero.
  engine.frame();
  EXPECT_EQ(speed(), 0.01f - dt() / 0.7f);
  EXPECT_LT(speed(), 0.0f);
  EXPECT_TRUE(brakeSound->shownSelf());
  engine.frame();
  EXPECT_EQ(speed(), 0.0f);
  EXPECT_FALSE(brakeSound->shownSelf());
  engine.runFrames(30);
  EXPECT_EQ(speed(), 0.0f);

  move->BrakesApplyOFF_Click();
  EXPECT_EQ(move->speedDelay, 2.0f);
  EXPECT_FALSE(move->ApplyBrakesBool);
  EXPECT_TRUE(brakeOff->shownSelf());
  EXPECT_FALSE(brakeOn->shownSelf());
  // The lever is still at 1, so releasing the brake is enough to start the train.
  engine.frame();
  EXPECT_EQ(speed(), dt() / 2.0f);
}

TEST_F(TrainMoveTest, BrakeStopsATrainInTheTopNotchAndReleaseAcceleratesAgain) {
  move->speedDelay = 3.0f;  // a scene value; the brake's release restores 2
  lever->setValue(1.0f);
  follower->speed = 20.0f;
  gauge->setFillAmount(1.0f);
  move->BrakesApply_Click();
  drive(14.5);  // 20 / (1 / 0.7) = 14 s
  EXPECT_EQ(speed(), 0.0f);
  // The gauge does not follow the speed: it is still full with the train at a standstill.
  EXPECT_EQ(gauge->fillAmount(), 1.0f);
  move->BrakesApplyOFF_Click();
  // Two seconds at the restored delay of 2 give 1.0; the scene's delay of 3 would give only about
  // 0.67.
  drive(2.0);
  EXPECT_NEAR(speed(), 1.0f, 2 * step());
}

// What freezes the controls: LimitCrossBool, and the handler's two stop flags.
class Frozen : public Driven, public ::testing::WithParamInterface<int> {};

TEST_P(Frozen, SpeedStaysWhileSoundsAndWheelsFollowIt) {
  TrainCollisionScript& events = train->add<TrainCollisionScript>();
  move->TrainCollisionScriptScript = events;
  // One flag is set per run, so each must freeze the controls by itself.
  switch (GetParam()) {
    case 0:
      move->LimitCrossBool = true;
      break;
    case 1:
      events.TrainStopBool = true;
      break;
    case 2:
      events.TrainStopBoolMulti = true;
      break;
  }
  follower->speed = 10.0f;
  lever->setValue(1.0f);
  const Quat wheelBefore = wheel1->localRotation();
  const int frames = 30;
  engine.runFrames(frames);
  // The first 30 frames show that a full lever is ignored, and the next 30 that the brake is too.
  move->BrakesApply_Click();
  engine.runFrames(frames);
  EXPECT_EQ(speed(), 10.0f);
  EXPECT_EQ(consist->speed, 10.0f);
  EXPECT_TRUE(engineSound->enabled());
  EXPECT_FALSE(idleSound->shownSelf());
  EXPECT_FALSE(brakeSound->shownSelf());
  EXPECT_EQ(move->pitch, 0.5f);
  EXPECT_EQ(ownSound->pitch, 0.5f);
  const float turned = angleBetween(wheelBefore, wheel1->localRotation());
  // The wheels turn 500 degrees a second at this speed. A rotation cannot show whole turns, so
  // they are removed: if the 60 frames last one second, 140 degrees remain.
  EXPECT_NEAR(turned, std::fmod(2 * frames * dt() * 500.0f, 360.0f), 0.05f);
  // About the wheel's own x axis only.
  EXPECT_NEAR(wheel1->localRotation().y, 0.0f, 1e-5f);
  EXPECT_NEAR(wheel1->localRotation().z, 0.0f, 1e-5f);

  // A frozen standing train: engine sound off, the wheels at rest.
  follower->speed = 0.0f;
  engine.frame();
  const Quat resting = wheel2->localRotation();
  engine.runFrames(10);
  EXPECT_EQ(speed(), 0.0f);
  EXPECT_FALSE(engineSound->enabled());
  EXPECT_EQ(wheel2->localRotation(), resting);
}

std::string frozenName(const ::testing::TestParamInfo<int>& info) {
  // The order must match the case numbers in the Frozen test's switch.
  static const char* const kNames[] = {"LimitCrossBool", "TrainStopBool", "TrainStopBoolMulti"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(LimitAndStops, Frozen, ::testing::Values(0, 1, 2), frozenName);

TEST_F(TrainMoveTest, MirrorsTheSpeedAndStartsTheRivalOnce) {
  lever->setValue(0.1f);
  engine.frame();  // still standing at the start of this frame
  EXPECT_EQ(AiRaceTrain::counter, 0);
  EXPECT_TRUE(move->RaceTrainGo);
  const float before = speed();
  EXPECT_GT(before, 0.0f);
  // This is the first frame that finds the train moving, so the rival starts here and not in the
  // frame that first raised the speed.
  engine.frame();
  EXPECT_EQ(AiRaceTrain::counter, 1);
  EXPECT_FALSE(move->RaceTrainGo);
  // The consist and the rival get the speed as the frame found it.
  EXPECT_EQ(consist->speed, before);
  EXPECT_EQ(rival->Speed, before);

  // The train now stops and sets off again. A second start of the rival would change this 2.
  AiRaceTrain::counter = 2;  // the rival halted at its end
  move->BrakesApply_Click();
  drive(1.0);
  ASSERT_EQ(speed(), 0.0f);
  move->BrakesApplyOFF_Click();
  drive(1.0);
  ASSERT_GT(speed(), 0.0f);
  EXPECT_EQ(AiRaceTrain::counter, 2);
}

TEST_F(TrainMoveTest, AStandingTrainIsSilentUntilTheLeverFirstMoves) {
  engine.runFrames(10);
  EXPECT_FALSE(idleSound->shownSelf());
  EXPECT_FALSE(engineSound->enabled());
  lever->setValue(0.1f);
  engine.frame();
  EXPECT_TRUE(move->TrainIdleSoundBool);
  // The sounds are checked after a second frame, the first one that begins with the train moving.
  engine.frame();
  EXPECT_TRUE(engineSound->enabled());
  EXPECT_FALSE(idleSound->shownSelf());
  lever->setValue(0.0f);
  // Two frames of acceleration are lost within a few frames of coasting, so one second is ample.
  // The same standstill that was silent at first now plays the idle sound, because the lever has
  // been moved.
  drive(1.0);
  ASSERT_EQ(speed(), 0.0f);
  EXPECT_TRUE(idleSound->shownSelf());
  EXPECT_FALSE(engineSound->enabled());
  EXPECT_TRUE(move->TrainIdleSoundBool);
}

TEST_F(TrainMoveTest, HornSoundsWhileItsButtonIsHeld) {
  // Placed under Canvas so that the driver's path Canvas/Horn finds it.
  Button& horn = scene->create("Horn", scene->find("Canvas")).add<Button>();
  horn.onPress.push_back(Binding::to(*move, &TrainMove::Horn_Click));
  horn.onRelease.push_back(Binding::to(*move, &TrainMove::Horn_UnClick));
  UiDriver ui(*scene);
  ASSERT_TRUE(ui.press("Canvas/Horn")) << ui.error();
  EXPECT_TRUE(hornSound->shownSelf());
  ASSERT_TRUE(ui.release("Canvas/Horn")) << ui.error();
  EXPECT_FALSE(hornSound->shownSelf());
}

TEST_F(TrainMoveTest, EachFollowerIsDrivenAndTheLastOneFeedsTheConsist) {
  TrackFollower& second = scene->create("Second").add<TrackFollower>();
  move->splineController.push_back(second);
  lever->setValue(1.0f);
  // Unequal speeds reveal which follower the consist and rival copy: they must get 12, the last
  // one's speed before its step.
  follower->speed = 5.0f;
  second.speed = 12.0f;
  engine.frame();
  EXPECT_EQ(speed(), 5.0f + step());
  EXPECT_EQ(second.speed, 12.0f + step());
  EXPECT_EQ(consist->speed, 12.0f);
  EXPECT_EQ(rival->Speed, 12.0f);
}

TEST_F(Level, SpeedLimitMessageHidesThreeSecondsAfterItIsShown) {
  Object& message = hidden("SpeedLimitUI");
  message.add<SpeedLimitUIfALSE>();
  // Frames pass while the message is hidden, so a countdown begun at creation instead of at
  // showing would end too early.
  engine.runFrames(10);
  message.show();
  const double shownAt = now();
  runUntil(shownAt + 2.95);
  EXPECT_TRUE(message.shownSelf());
  runUntil(shownAt + 3.05);
  EXPECT_FALSE(message.shownSelf());
}

}  // namespace
}  // namespace cl::testing
