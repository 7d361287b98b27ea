// A car that has stood still for a second sleeps, its pose and wheel
// readings kept, and wakes to whatever would move it.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "traffic/anti_roll_bar.h"

namespace cl::testing {
namespace {

struct SleepingCar : RoadScene {
  TestCar<AICarScript> car;

  // A crossing car waiting with its driver off, and its two anti-roll bars.
  void park() {
    car = makeCar<AICarScript>(*scene, {0, 0.05f, 0});
    car.driver->setEnabled(false);
    for (int axle = 0; axle < 2; ++axle) {
      auto& bar = car.body->add<AntiRollBar>();
      bar.WheelL = car.wheels[axle * 2];
      bar.WheelR = car.wheels[axle * 2 + 1];
    }
    begin();
    runUntil(3);
  }
};

TEST_F(SleepingCar, AParkedCarSleepsOnItsWheelsAndStaysPut) {
  park();
  ASSERT_TRUE(car.rb->isSleeping());
  const Vec3 at = car.body->position();
  const Quat facing = car.body->rotation();
  runUntil(10);
  EXPECT_TRUE(car.rb->isSleeping()) << "the anti-roll bars leave it asleep";
  EXPECT_EQ(car.body->position(), at);
  EXPECT_EQ(car.body->rotation(), facing);
  EXPECT_NEAR(at.y, 0.0f, 0.01f);
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->rpm(), 0.0f);
  }
}

TEST_F(SleepingCar, ItsDriverWakesItAndItDrivesOff) {
  Object& group = point("Route", {});
  point("Ahead", {0, 0, 300}, &group);
  park();
  ASSERT_TRUE(car.rb->isSleeping());
  car.driver->PathGroup = &group;
  car.driver->setEnabled(true);
  runUntil(3.1);
  EXPECT_FALSE(car.rb->isSleeping());
  runUntil(6);
  EXPECT_GT(car.body->position().z, 3.0f);
  EXPECT_NEAR(car.body->position().x, 0.0f, 0.05f);
}

TEST_F(SleepingCar, ATouchWakesIt) {
  // Dropped from high enough to land two seconds after the car fell asleep.
  Object& box = point("Box", {0, 60, 0});
  box.add<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
  box.add<Rigidbody>().mass = 300;
  park();
  ASSERT_TRUE(car.rb->isSleeping());
  ASSERT_GT(box.position().y, 10.0f);
  runUntil(4);
  EXPECT_FALSE(car.rb->isSleeping());
  EXPECT_LT(box.position().y, 2.5f) << "it lands on the car's roof";
  EXPECT_GT(box.position().y, 1.4f);
}

// What wakes a sleeping car, and how it must go on.
struct WakeCase {
  const char* name;
  void (*act)(SleepingCar&);
  bool moves;  // away from where it slept, else it settles there again
};

const WakeCase kWakes[] = {
    {"Brake", [](SleepingCar& f) { f.car.wheels[0]->brakeTorque = 100; }, false},
    {"Steering", [](SleepingCar& f) { f.car.wheels[0]->steerAngle = 10; }, false},
    {"Motor",
     [](SleepingCar& f) { f.car.wheels[2]->motorTorque = f.car.wheels[3]->motorTorque = 500; },
     true},
    {"Push",
     [](SleepingCar& f) {
       f.car.rb->addForce({0, 0, 3000}, ForceMode::Impulse);
     },
     true},
    {"Velocity",
     [](SleepingCar& f) {
       f.car.rb->setVelocity({2, 0, 0});
     },
     true},
    {"Teleport",
     [](SleepingCar& f) {
       f.car.body->setPosition({5, 0.05f, 5});
     },
     true},
    {"BoxDroppedOnIt",
     [](SleepingCar& f) {
       Object& box = f.point("Box", {0, 3, 0});
       box.add<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
       box.add<Rigidbody>().mass = 300;
     },
     false},
};

struct Wakes : SleepingCar, ::testing::WithParamInterface<WakeCase> {};

TEST_P(Wakes, Case) {
  const WakeCase& c = GetParam();
  park();
  ASSERT_TRUE(car.rb->isSleeping());
  const Vec3 at = car.body->position();
  c.act(*this);
  runUntil(3.1);
  EXPECT_FALSE(car.rb->isSleeping());
  runUntil(4);
  const float moved = distance(car.body->position(), at);
  if (c.moves) {
    EXPECT_GT(moved, 0.1f);
  } else {
    EXPECT_LT(moved, 0.05f);
    EXPECT_FALSE(car.rb->isSleeping()) << "it rests a second again first";
  }
  for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(SleepingCar, Wakes, ::testing::ValuesIn(kWakes),
                         [](const auto& info) { return std::string(info.param.name); });

// A road car queued at a stop marker is held by its brakes with its motor
// pulling: it sleeps too, and drives on once the marker has gone.
TEST_F(SleepingCar, AQueuedCarSleepsAndDrivesOnWhenTheWayClears) {
  Object& group = point("Route", {});
  point("Ahead", {0, 0, 300}, &group);
  auto queued = makeCar<FollowScript>(*scene, {0, 0.05f, 0}, &group);
  Object& marker = block("StopTraffic", {0, 1.2f, 20});
  begin();
  runUntil(10);
  ASSERT_TRUE(queued.rb->isSleeping());
  const float stoppedAt = queued.body->position().z;
  EXPECT_GT(stoppedAt, 5.0f);
  EXPECT_LT(stoppedAt, 20.0f);
  scene->destroy(marker);
  runUntil(14);
  EXPECT_FALSE(queued.rb->isSleeping());
  EXPECT_GT(queued.body->position().z, stoppedAt + 5.0f);
}

}  // namespace
}  // namespace cl::testing
