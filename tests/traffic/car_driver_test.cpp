// The road car's driver: route, steering, speed, rays, torque and horn.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "support/heard_sounds.h"
#include "traffic/road_tags.h"

namespace cl::testing {
namespace {

using Driver = RoadScene;

// The speed measure rounds halves to the even neighbour.
TEST(SpeedMeasure, RoundsHalvesToEven) {
  // radius 1: v = rpm × 0.18, exactly a half for these rates
  const struct {
    // At 25 and 125 rpm the halves 4.5 and 22.5 go down to 4 and 22, while 75 rpm gives 13.5 and
    // goes up to 14. Rounding halves away from zero would give 5 and 23, and -5 for -25 rpm.
    float rpm, v;
  } cases[] = {{25, 4}, {75, 14}, {-25, -4}, {125, 22}, {0, 0}, {100, 18}};
  for (auto c : cases) EXPECT_EQ(CarDriver::speedMeasure(1.0f, c.rpm), c.v) << c.rpm;
}

// The path is a depth-first walk with a parent before its children, so A1 comes between A and C.
// The group itself is not a waypoint, and the hidden B is left out.
TEST_F(Driver, RouteTakesShownDescendantsInHierarchyOrder) {
  Object& group = point("Route", {});
  Object& a = point("A", {0, 0, 10}, &group);
  point("A1", {0, 0, 20}, &a);
  point("B", {0, 0, 30}, &group).hide();
  point("C", {0, 0, 40}, &group);
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0}, &group);
  begin();
  // The driver builds its path on its first activation, so a frame has to pass before the path can
  // be read.
  engine.frame();
  ASSERT_EQ(car.driver->path.size(), 3u);
  EXPECT_EQ(car.driver->path[0]->name(), "A");
  EXPECT_EQ(car.driver->path[1]->name(), "A1");
  EXPECT_EQ(car.driver->path[2]->name(), "C");
}

// The steering angle and the waypoint index, one GetSteer from a car at the
// origin facing +Z.
struct SteerCase {
  const char* name;
  int waypoints;
  int startIndex;
  Vec3 target;  // position of the waypoint steered for
  // Expected angle of both front wheels, positive to the right.
  float steer;
  int index;  // after the step
};

// The steer is 20 times x over the distance, so {30, 0, 30} gives 20 × 30 / 42.4 = 14.1, and a
// target straight behind gives 0 because its x is 0. A target nearer than the fixture's
// distFrompath of 4 also moves the index on: {1, 0, 2} is 2.24 away, so the wheels still turn by
// 8.9 for that waypoint while the index already names the next one.
const SteerCase kSteer[] = {
    {"StraightAheadGivesZero", 2, 0, {0, 3, 30}, 0, 0},
    {"StraightRightGivesFullSteer", 2, 0, {30, 0, 0}, 20, 0},
    {"StraightLeftGivesFullSteerLeft", 2, 0, {-30, 0, 0}, -20, 0},
    {"BehindGivesZero", 2, 0, {0, 0, -30}, 0, 0},
    {"HalfRight", 2, 0, {30, 0, 30}, 20 / std::sqrt(2.0f), 0},
    {"ReachedAdvances", 2, 0, {1, 0, 2}, 20 / std::sqrt(5.0f), 1},
    {"LastWrapsToFirst", 3, 2, {0, 0, 3}, 0, 0},
    {"OneWaypointWrapsToItself", 1, 0, {0, 0, 3}, 0, 0},
};

struct Steering : RoadScene, ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, Case) {
  const SteerCase& c = GetParam();
  Object& group = point("Route", {});
  // The other waypoints at {50, 0, 50} would steer by 14.1, so in ReachedAdvances it would show if
  // the step steered for the next waypoint instead of the one just reached.
  for (int i = 0; i < c.waypoints; ++i)
    point(std::string("W").append(std::to_string(i)),
          i == c.startIndex ? c.target : Vec3{50, 0, 50}, &group);
  auto car = makeCar<AICarScript>(*scene, {0, 0, 0}, &group);
  car.driver->setEnabled(false);
  begin();
  // The disabled driver builds no path of its own, so GetPath has to fill it before GetSteer looks
  // up a waypoint.
  car.driver->GetPath();
  car.driver->currentPathobj = c.startIndex;
  car.driver->GetSteer();
  EXPECT_NEAR(car.wheels[0]->steerAngle, c.steer, 1e-3f);
  EXPECT_NEAR(car.wheels[1]->steerAngle, c.steer, 1e-3f);
  EXPECT_EQ(car.driver->currentPathobj, c.index);
}

INSTANTIATE_TEST_SUITE_P(Driver, Steering, ::testing::ValuesIn(kSteer),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Driver, WithoutWaypointsNothingRunsUnlessSteeringIsSkipped) {
  Object& group = point("EmptyRoute", {});
  auto car = makeCar<AICarScript>(*scene, {0, 0.05f, 0}, &group);
  auto other = makeCar<AICarScript>(*scene, {10, 0.05f, 0}, &group);
  // With flag set the steering is left out, and with it the stop that an empty route causes, so
  // this car gets its 1500 while the first one stays at 0.
  other.driver->flag = 1;
  begin();
  engine.frame();
  engine.frame();
  EXPECT_EQ(car.driver->maxTorque, 0.0f);
  EXPECT_EQ(car.wheels[2]->motorTorque, 0.0f);
  EXPECT_EQ(other.driver->maxTorque, 1500.0f) << "with flag set the other steps still run";
}

TEST_F(Driver, FlagKeepsTheSteeringAndTheWaypoint) {
  Object& group = point("Route", {});
  // Two units ahead is within distFrompath of 4, so a single steering step would already move the
  // index to 1.
  point("Near", {0, 0, 2}, &group);
  point("Far", {40, 0, 40}, &group);
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0}, &group);
  car.driver->flag = 1;
  // Steering for Near, straight ahead, would replace this 7 with 0, so an unchanged 7 shows that
  // no step wrote the wheels.
  car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 7;
  begin();
  runUntil(1.0);
  EXPECT_EQ(car.driver->currentPathobj, 0);
  EXPECT_EQ(car.wheels[0]->steerAngle, 7.0f);
  EXPECT_EQ(car.wheels[1]->steerAngle, 7.0f);
}

// Speed and torque steps on a car that rolls freely at a set speed; the
// driver is disabled so that the test runs its steps itself.
struct Rolling : RoadScene {
  TestCar<AICarScript> car;
  void SetUp() override {
    Object& group = point("Route", {});
    point("Ahead", {0, 0, 300}, &group);
    car = makeCar<AICarScript>(*scene, {0, 0.05f, -100}, &group);
    begin();
    engine.frame();  // first activation: 1500 wanted, route built
    car.driver->setEnabled(false);
    runUntil(1.0);  // settled on its wheels
  }
  // Rolls at `speed` units/s and measures it; returns the measure.
  float rollAt(float speed) {
    // The speed is set on the body. The wheel's rpm, from which the measure is taken, follows only
    // once physics has stepped.
    car.rb->setVelocity({0, 0, speed});
    engine.frame();
    engine.frame();  // at least one physics step
    return CarDriver::speedMeasure(car.wheels[2]->radius, car.wheels[2]->rpm());
  }
  // One pass of the driver without its steering. The motor torque of a pass comes from the
  // maxTorque left by the pass before, so tests that expect full drive set maxTorque to 1500
  // first.
  void frameSteps() {
    car.driver->Move();
    car.driver->Sensors();
    car.driver->SetTorque();
  }
  float brake(int i) const { return car.wheels[i]->brakeTorque; }
};

TEST_F(Rolling, AtExactlyTheTopSpeedTheCarDrives) {
  const float v = rollAt(8);
  ASSERT_GT(v, 10);
  // The measure is a rounded whole number, so the top speed can equal it exactly; equality still
  // counts as not too fast.
  car.driver->topSpeed = v;
  car.driver->maxTorque = 1500;
  frameSteps();
  EXPECT_EQ(car.driver->currentSpeed, v);
  EXPECT_EQ(car.wheels[2]->motorTorque, 1500);
  EXPECT_EQ(car.wheels[3]->motorTorque, 1500);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(brake(i), 0);
  EXPECT_EQ(car.driver->maxTorque, 1500);
}

TEST_F(Rolling, OverTheTopSpeedItBrakesWith200WhateverTheRaysSee) {
  // The near face is 4.5 ahead of the car, within reach of rays with start point 2.3 and length 6.
  // They would ask for a brake of 1500, so finding 200 shows that the speed rule wins.
  block(tags::Traffic, {0, 1, car.body->position().z + 5});
  const float v = rollAt(8);
  car.driver->topSpeed = v - 1;
  car.driver->maxTorque = 1500;
  frameSteps();
  EXPECT_EQ(car.wheels[2]->motorTorque, 0);
  EXPECT_EQ(car.wheels[3]->motorTorque, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(brake(i), 200);
  EXPECT_EQ(car.driver->maxTorque, 0);
}

TEST_F(Rolling, RollingBackwardsIsNeverOverTheTopSpeed) {
  const float v = rollAt(-6);
  ASSERT_LT(v, -5);
  // The measure keeps its sign, so rolling backwards is below even a top speed of 0. Comparing its
  // magnitude would make the car brake here.
  car.driver->topSpeed = 0;
  car.driver->maxTorque = 1500;
  frameSteps();
  EXPECT_EQ(car.wheels[2]->motorTorque, 1500);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(brake(i), 0);
}

TEST_F(Rolling, BackAtTheTopSpeedItDrivesWithZeroForOneFrame) {
  const float v = rollAt(8);
  car.driver->topSpeed = v - 1;
  frameSteps();  // over: maxTorque 0
  car.driver->topSpeed = v + 5;
  frameSteps();  // back under: drives with the old 0, wants 1500 from now on
  EXPECT_EQ(car.wheels[2]->motorTorque, 0);
  EXPECT_EQ(car.driver->maxTorque, 1500);
  frameSteps();
  EXPECT_EQ(car.wheels[2]->motorTorque, 1500);
}

TEST_F(Rolling, ReversingDrivesWithNegativeTorqueAndInSectorWritesNothing) {
  rollAt(2);
  car.driver->topSpeed = 100;
  car.driver->maxTorque = 1500;
  car.driver->reversing = true;
  frameSteps();
  EXPECT_EQ(car.wheels[2]->motorTorque, -1500);
  car.driver->inSector = true;
  // The steps would write -1500 and 0 here, so finding 11 and 12 again shows that inSector stops
  // the writes.
  car.wheels[2]->motorTorque = 11;
  car.wheels[0]->brakeTorque = 12;
  frameSteps();
  EXPECT_EQ(car.wheels[2]->motorTorque, 11);
  EXPECT_EQ(car.wheels[0]->brakeTorque, 12);
}

// What each kind's rays brake for: a box with a tag in front of the car, in
// the centre ray or only in one side ray.
struct RayCase {
  const char* name;
  bool follow;  // FollowScript, else AICarScript
  const char* tag;
  float x;  // of a 0.6 wide box ahead: 0 centre, ±1.28 a side ray only
  bool brakes;
};

const RayCase kRays[] = {
    {"TrafficAhead", false, "Traffic", 0, true},
    {"StopTrafficAhead", false, "StopTraffic", 0, true},
    {"TrafficRightSide", false, "Traffic", 1.28f, true},
    {"StopTrafficLeftSide", true, "StopTraffic", -1.28f, true},
    {"CrossingCarIgnoresThePlayer", false, "Player", 0, false},
    {"CrossingCarIgnoresThePlayerAside", false, "Player", 1.28f, false},
    {"RoadCarBrakesForThePlayer", true, "Player", 0, true},
    {"RoadCarBrakesForThePlayerAside", true, "Player", -1.28f, true},
    {"UntaggedDoesNothing", true, "Untagged", 0, false},
    {"OtherTagDoesNothing", true, "Deer", 0, false},
};

struct Rays : RoadScene, ::testing::WithParamInterface<RayCase> {};

template <class D>
float brakeBehind(Rays& f, const RayCase& c) {
  auto car = makeCar<D>(*f.scene, {0, 0.05f, 0});
  Object& group = f.point("Route", {});
  f.point("Ahead", {0, 0, 300}, &group);
  // Set before begin(), in time for the first activation, which builds the path from this group.
  car.driver->PathGroup = &group;
  f.block(c.tag, {c.x, 1.2f, 6}, {0.6f, 2, 1});
  f.begin();
  f.runUntil(0.5);
  return car.wheels[0]->brakeTorque;
}

TEST_P(Rays, Case) {
  const RayCase& c = GetParam();
  const float brake =
      c.follow ? brakeBehind<FollowScript>(*this, c) : brakeBehind<AICarScript>(*this, c);
  // 1500 is the decellerationSpeed that makeCar sets, which tells braking for a ray hit apart from
  // the 200 for going too fast.
  EXPECT_EQ(brake, c.brakes ? 1500.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Driver, Rays, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Driver, HornAtTheTrainEveryTenSecondsBrakingThroughout) {
  HeardSounds heard(engine);
  Object& group = point("Route", {});
  point("Ahead", {0, 0, 300}, &group);
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0}, &group);
  const AudioClip horn{"carHorn"};
  car.driver->HornSound = &horn;
  block("Player", {0, 1.2f, 6});
  begin();
  std::vector<double> honks;
  bool brakedEveryFrame = true;
  while (now() < 25.0) {
    // A rise in the count across one frame marks a honk, so now() read after that frame is its
    // time, exact to a frame.
    const size_t before = heard.count("carHorn");
    engine.frame();
    if (heard.count("carHorn") > before) honks.push_back(now());
    if (car.wheels[3]->brakeTorque != 1500.0f) brakedEveryFrame = false;
  }
  ASSERT_EQ(honks.size(), 3u);
  // Re-armed after 10 s, it sounds in the frame after: a frame later each time.
  EXPECT_NEAR(honks[0], 0.0, 0.02);
  // At 1/60 s a frame, each re-arming adds about 0.017 s to the delay, so the margin grows from
  // honk to honk.
  EXPECT_NEAR(honks[1], 10.0, 0.05);
  EXPECT_NEAR(honks[2], 20.0, 0.07);
  EXPECT_TRUE(brakedEveryFrame);
  EXPECT_LT(std::fabs(car.body->position().z), 0.2f) << "held behind the train";
}

// The "Increase" markers toggle the wanted torque.
TEST_F(Driver, IncreaseMarkersToggleTheTorque) {
  auto crossing = makeCar<AICarScript>(*scene, {0, 0.05f, 0});
  auto road = makeCar<FollowScript>(*scene, {10, 0.05f, 0});
  Object& marker = point("Marker", {});
  marker.setTag(tags::Increase);
  begin();
  engine.frame();
  std::vector<float> seenCrossing{crossing.driver->requiredmaxtorque};
  std::vector<float> seenRoad{road.driver->requiredmaxtorque};
  // The first marker gives 2000 whatever the starting value was, the second 500 and the third 2000
  // again. The handler is called directly, so neither car has to drive through the marker.
  for (int k = 0; k < 3; ++k) {
    crossing.driver->onTriggerEnter(marker);
    road.driver->onTriggerEnter(marker);
    seenCrossing.push_back(crossing.driver->requiredmaxtorque);
    seenRoad.push_back(road.driver->requiredmaxtorque);
  }
  EXPECT_EQ(seenCrossing, (std::vector<float>{1500, 2000, 500, 2000}));
  EXPECT_EQ(seenRoad, (std::vector<float>{500, 2000, 500, 2000}));
  EXPECT_TRUE(crossing.driver->Increase);
}

// A car on a square loop keeps going round it at about its top speed.
TEST_F(Driver, DrivesItsLoopAtTheTopSpeed) {
  Object& group = point("Loop", {});
  // Four sides of 60 make a lap of about 240 units, so two laps in 90 s need an average of roughly
  // 5.3 units/s.
  const Vec3 corners[4] = {{0, 0, 60}, {60, 0, 60}, {60, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) point(std::string("C").append(std::to_string(i)), corners[i], &group);
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 5}, &group);
  begin();
  int laps = 0, last = 0;
  float fastest = 0;
  while (now() < 90) {
    engine.frame();
    const int i = car.driver->currentPathobj;
    // Only the wrap from the last waypoint to the first counts as a lap. As last starts at 0,
    // setting off does not count.
    if (i == 0 && last == 3) ++laps;
    last = i;
    fastest = std::max(fastest, car.driver->currentSpeed);
  }
  EXPECT_GE(laps, 2);
  // The car drives up to and including its top speed and brakes only above it, so the measure can
  // overshoot a little; 2 is the room given for that.
  EXPECT_LE(fastest, car.driver->topSpeed + 2);
  EXPECT_GE(fastest, car.driver->topSpeed);
  // An up.y of 0.95 is a tilt of about 18 degrees, so leaning in the corners passes and a car on
  // its side does not.
  EXPECT_GT(car.body->up().y, 0.95f) << "still on its wheels";
}

}  // namespace
}  // namespace cl::testing
