// The crossing accident, the deer, the wheel visuals, the anti-roll bar and
// the scenery movers.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/animation.h"
#include "platform/rendering.h"
#include "support/heard_sounds.h"
#include "traffic/ai_wheel_script.h"
#include "traffic/anti_roll_bar.h"
#include "traffic/deer_run.h"
#include "traffic/path_o.h"
#include "traffic/scenery_movers.h"
#include "traffic/traffic_car_collision.h"

namespace cl::testing {
namespace {

// The template builds nothing; its name is what matters, because sparks() finds the thrown objects
// by it.
const ObjectTemplate kSparks{"Sparks", "Untagged", [](Object&) {}};
const AudioClip kCrash{"crash"};

// Two crossing cars and a train (its rig and wreck double).
struct Accident : RoadScene {
  TestCar<AICarScript> a, b;
  TrafficCarCollision *onA = nullptr, *onB = nullptr;
  Object *rig = nullptr, *engineObj = nullptr, *wreck = nullptr;

  void SetUp() override {
    rig = &scene->create("TrainRig");
    engineObj = &point("Engine", {0, 0, 100}, rig);
    engineObj->setTag("Player");
    // The wreck hangs below the engine, which hangs below the rig. Hiding the rig would hide the
    // wreck too, so the accident has to detach it before it can be seen.
    wreck = &point("Wreck", {0, 0, 100}, engineObj);
    wreck->hide();
    a = makeCar<AICarScript>(*scene, {-20, 0.05f, 0});
    b = makeCar<AICarScript>(*scene, {20, 0.05f, 0});
    for (auto* car : {&a, &b}) {
      auto& acc = car->body->add<TrafficCarCollision>();
      // Each component knows both drivers, so a touch on either car can stop the two of them.
      acc.AICarScriptArray = {a.driver, b.driver};
      acc.Metal_effectPrefab = &kSparks;
      acc.MetalEffectPos = car->body;
      acc.MetalSound = &kCrash;
      acc.DupPlayerTrain = wreck;
      acc.TrainManager = rig;
      (car == &a ? onA : onB) = &acc;
    }
    // The flag is static and outlives a scene. Setting it before begin() lets the tests see that
    // starting the component clears it.
    TrafficCarCollision::MissionFailedBool = true;  // left over from a lost level
    begin();
    engine.frame();
  }
  // Looks at scene roots only, so it relies on the sparks being created without a parent.
  size_t sparks() const {
    size_t n = 0;
    for (Object* r : scene->roots()) n += r->name() == "Sparks";
    return n;
  }
};

TEST_F(Accident, FlagIsClearedWhenTheComponentStarts) {
  EXPECT_FALSE(TrafficCarCollision::MissionFailedBool);
}

// The sequence waits 0.2 s, swaps the train for its wreck, then waits another 6.5 s before the
// level is lost. Each moment is checked 0.02 s before and after, slightly more than a frame of
// 1/60 s.
TEST_F(Accident, TouchStopsTheDriversThrowsAtPointTwoAndFailsAtSixPointSeven) {
  HeardSounds heard(engine);
  const double t0 = now();
  Collision hit;
  hit.other = engineObj;
  hit.contactCount = 1;
  onA->onCollisionBegin(hit);
  // No frame has run since the touch, so the drivers must be switched off within the callback
  // itself.
  EXPECT_FALSE(a.driver->enabled());
  EXPECT_FALSE(b.driver->enabled());
  runUntil(t0 + 0.18);
  EXPECT_TRUE(rig->shownSelf());
  EXPECT_EQ(sparks(), 0u);
  runUntil(t0 + 0.22);
  EXPECT_FALSE(rig->shownSelf()) << "the running train is gone";
  EXPECT_TRUE(wreck->shownInHierarchy()) << "its wreck double stays";
  EXPECT_EQ(wreck->parent(), nullptr);
  EXPECT_EQ(sparks(), 1u);
  EXPECT_EQ(heard.count("crash"), 1u);
  // Thrown at 0.2 s and lasting 0.45 s, the sparks are gone by about 0.65 s.
  runUntil(t0 + 0.7);
  EXPECT_EQ(sparks(), 0u) << "the sparks last 0.45 s";
  runUntil(t0 + 6.68);
  EXPECT_FALSE(TrafficCarCollision::MissionFailedBool);
  runUntil(t0 + 6.72);
  EXPECT_TRUE(TrafficCarCollision::MissionFailedBool);
}

TEST_F(Accident, TwoCarsRunTwoSequencesOnTheOneFlag) {
  HeardSounds heard(engine);
  const double t0 = now();
  // One car is touched through its trigger and the other through a collision, so both ways in are
  // covered. The first sequence does not stop the second: each throws its own sparks and plays its
  // own crash.
  onA->onTriggerEnter(*engineObj);
  onB->onCollisionBegin(Collision{engineObj, 0, {}});
  runUntil(t0 + 0.22);
  EXPECT_EQ(sparks(), 2u);
  EXPECT_EQ(heard.count("crash"), 2u);
  runUntil(t0 + 6.72);
  EXPECT_TRUE(TrafficCarCollision::MissionFailedBool);
}

TEST_F(Accident, AnythingButThePlayerChangesNothing) {
  Object& other = point("Other", {});
  other.setTag("Traffic");
  onA->onCollisionBegin(Collision{&other, 0, {}});
  onA->onTriggerEnter(other);
  // Seven seconds is longer than the whole 6.7 s sequence, so a sequence started by mistake would
  // have shown its result.
  runUntil(now() + 7);
  EXPECT_TRUE(a.driver->enabled());
  EXPECT_TRUE(rig->shownSelf());
  EXPECT_FALSE(TrafficCarCollision::MissionFailedBool);
}

// Deer stages: the deer at the origin, speed 6 units/s.
struct DeerCase {
  const char* name;
  Vec3 t1, t2, t3;
  double seconds;
  // 1 while heading for Target1, 2 for Target2, and 4 once the deer stands at Target3.
  int counter;
  Vec3 at;  // where the deer is then
  const char* clip;
};

// Reaching a target costs no frame. With Target1 0.05 away, the deer covers that 0.05, steps the
// counter to 2 and makes a full move of 0.1 towards Target2 in the same frame, ending at 0.15. In
// the last row the legs are 3 + 3 + 3 = 9 units, which take about 1.5 s at speed 6, so after 3 s
// the deer has long been idle.
const DeerCase kDeer[] = {
    // One frame of 1/60 s is 0.1 units.
    {"FirstFrameHeadsForTarget1",
     {0, 0, 10},
     {10, 0, 10},
     {10, 0, 0},
     1 / 60.0,
     1,
     {0, 0, 0.1f},
     "run"},
    {"Target1AtTheStartGoesStraightOn",
     {0, 0, 0},
     {0, 0, 10},
     {10, 0, 10},
     1 / 60.0,
     2,
     {0, 0, 0.1f},
     "run"},
    {"ReachingTarget1StepsOnInTheSameFrame",
     {0, 0, 0.05f},
     {0, 0, 10},
     {5, 0, 10},
     1 / 60.0,
     2,
     {0, 0, 0.15f},
     "run"},
    {"StandsIdleAtTarget3", {0, 0, 3}, {3, 0, 3}, {3, 0, 0}, 3, 4, {3, 0, 0}, "idle"},
};

struct Deer : RoadScene, ::testing::WithParamInterface<DeerCase> {};

TEST_P(Deer, Stage) {
  const DeerCase& c = GetParam();
  Object& deer = point("Deer", {});
  // The clip player sits on the child while DeerRun moves the parent, so the test reads the
  // position from one object and the clip from the other.
  Object& model = point("Model", {}, &deer);
  auto& clips = model.add<ClipPlayer>();
  auto& run = deer.add<DeerRun>();
  run.Target1 = &point("T1", c.t1);
  run.Target2 = &point("T2", c.t2);
  run.Target3 = &point("T3", c.t3);
  run.speed = 6;
  run.Walkcarry = "run";
  run.IdleAnim = "idle";
  run.model = &model;
  run.setEnabled(false);
  begin();
  runUntil(1);
  EXPECT_EQ(deer.position(), Vec3{}) << "waits until enabled";
  const double t0 = now();
  run.setEnabled(true);
  // For 1/60 s this runs a single frame; the small tolerance in runUntil keeps rounding from
  // adding a second one, which would move the deer another 0.1.
  runUntil(t0 + c.seconds);
  EXPECT_EQ(run.counter, c.counter);
  EXPECT_NEAR(distance(deer.position(), c.at), 0.0f, 1e-4f);
  EXPECT_EQ(clips.currentClip(), c.clip);
  EXPECT_TRUE(clips.looping());
}

INSTANTIATE_TEST_SUITE_P(Traffic, Deer, ::testing::ValuesIn(kDeer),
                         [](const auto& info) { return std::string(info.param.name); });

using Movers = RoadScene;

TEST_F(Movers, HelicopterKeepsItsHeightOverTheCar) {
  Object& car = point("Car", {});
  Object& heli = point("Heli", {});
  heli.add<HeliFollow>().Enemycar = &car;
  begin();
  // The car's height changes between 0, 50 and -3 and must not reach the helicopter, which takes
  // over x, z and yaw but neither height nor pitch.
  for (float y : {0.0f, 50.0f, -3.0f}) {
    car.setPosition({4, y, 9});
    car.setEulerAngles({10, 30, 5});
    engine.frame();
    EXPECT_EQ(heli.position().y, 10.517f);
    EXPECT_NEAR(heli.position().x, 4, 1e-5f);
    EXPECT_NEAR(heli.position().z, 9, 1e-5f);
    EXPECT_NEAR(heli.eulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(heli.eulerAngles().x, 0, 1e-3f);
  }
}

TEST_F(Movers, WaterScrollsOnTheGameClockAndStopsWithIt) {
  Object& water = point("Water", {});
  auto& r = water.add<Renderer>();
  auto& mover = water.add<WaterFallmOVE>();
  mover.verticalScrollSpeed = 0.5f;
  begin();
  runUntil(2);
  const Vec2 at2 = r.material.textureOffset;
  EXPECT_NEAR(at2.x, 0.25f * engine.clock().physicsTime, 1e-5f);
  EXPECT_NEAR(at2.y, 0.5f * engine.clock().physicsTime, 1e-5f);
  engine.clock().rate = 0;
  // A fixed number of frames, because runUntil would wait without end for a game clock that stands
  // still.
  for (int k = 0; k < 30; ++k) engine.frame();
  EXPECT_EQ(r.material.textureOffset, at2);
  engine.clock().rate = 1;
  // The clock runs again for the next second, so an unchanged offset now comes from the trigger
  // and not from a stopped clock.
  mover.DoActivateTrigger();
  runUntil(now() + 1);
  EXPECT_EQ(r.material.textureOffset, at2) << "switched off";
}

TEST_F(Movers, ArrowBlinksHalfASecondEach) {
  Object& arrow = point("Arrow", {});
  point("Blinker", {}).add<ArrowBlink>().BlinkingArrow = &arrow;
  begin();
  std::vector<std::pair<double, bool>> changes;
  bool last = true;
  while (now() < 3.0) {
    engine.frame();
    // The assignment inside the braces records the new state and also updates last, so each switch
    // is stored once.
    if (arrow.shownSelf() != last) changes.push_back({now(), last = arrow.shownSelf()});
  }
  // Each phase lasts half a second, give or take the frame it is noticed in.
  ASSERT_GE(changes.size(), 5u);
  EXPECT_NEAR(changes[0].first, 0.5, 0.02);
  for (size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].first - changes[i - 1].first, 0.5, 0.02) << i;
  // The arrow starts shown, so the changes at even positions hide it and those at odd positions
  // show it again.
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].second, i % 2 == 1);
}

TEST_F(Movers, WheelVisualYawsWithTheSteeringAndStandsWhenTheWheelDoes) {
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0});
  Object& visual = point("Visual", {}, car.body);
  visual.add<AIWheelScript>().mywheelCollider = car.wheels[0];
  // An enabled driver would steer by itself and could overwrite the angle set below.
  car.driver->setEnabled(false);
  car.wheels[0]->steerAngle = 15;
  begin();
  runUntil(1);
  EXPECT_NEAR(visual.localEulerAngles().y, 15, 1e-3f);
  EXPECT_NEAR(visual.localEulerAngles().x, 0, 1e-3f) << "a wheel standing still";
  // Turned past 90 degrees its angles read flipped; the yaw still follows.
  visual.setLocalEulerAngles({100, 0, 0});
  engine.frame();
  // Spin turns the wheel about its own axle, so the axle's direction shows the yaw alone. At 15
  // degrees it is (0.966, 0, -0.259), and atan2(0.259, 0.966) gives 15 back, whatever the spin.
  const Vec3 axle = visual.localRotation().rotate(Vec3::right());
  EXPECT_NEAR(std::atan2(-axle.z, axle.x) * kRadToDeg, 15, 0.01f);
}

TEST_F(Movers, WheelVisualSpinsWithTheRollingRate) {
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0});
  Object& visual = point("Visual", {}, car.body);
  // A rear wheel is not steered, so the whole change of rotation in a frame is spin.
  visual.add<AIWheelScript>().mywheelCollider = car.wheels[2];
  car.driver->setEnabled(false);
  begin();
  runUntil(1);
  car.rb->setVelocity({0, 0, 3});
  engine.frame();
  engine.frame();
  const Quat before = visual.localRotation();
  const float rpm = car.wheels[2]->rpm();
  engine.frame();
  // Revolutions per minute become degrees per second, then degrees per frame. At 3 units/s a wheel
  // of radius 0.35 turns about 491 degrees a second, or 8.2 in a frame, far below the 180 at which
  // the angle between two rotations would become ambiguous.
  EXPECT_NEAR(angleBetween(before, visual.localRotation()),
              rpm / 60 * 360 * engine.clock().frameDuration, 0.05f);
}

// Over many frames, spinning past the flipped angles while the steering
// changes, the wheel stays its steering's yaw after the spin so far.
TEST_F(Movers, WheelVisualKeepsTheSpinSoFarUnderTheSteering) {
  auto car = makeCar<FollowScript>(*scene, {0, 0.05f, 0});
  Object& visual = point("Visual", {}, car.body);
  visual.add<AIWheelScript>().mywheelCollider = car.wheels[0];
  car.driver->setEnabled(false);
  begin();
  runUntil(1);
  car.rb->setVelocity({0, 0, 4});
  float spin = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    // The steering changes halfway, yet the end is compared with -5 alone: the earlier 10 degrees
    // must leave no trace in the accumulated spin.
    car.wheels[0]->steerAngle = frame < 60 ? 10.0f : -5.0f;
    engine.frame();
    spin += car.wheels[0]->rpm() / 60 * 360 * engine.clock().frameDuration;
  }
  ASSERT_GT(spin, 360.0f) << "a few whole turns";
  EXPECT_LT(angleBetween(visual.localRotation(), Quat::fromEuler(spin, -5, 0)), 0.05f);
}

// The anti-roll bar on the front axle, with the road under both, one or none
// of the axle's wheels.
struct RollCase {
  const char* name;
  // A width of 0 means that no strip is built on that side, which leaves its wheel in the air.
  float groundLeft, groundRight;  // the road's width on each side of the car
  bool differs;                   // the bar changes the car's motion
};

// The bar acts on the difference in travel between the two wheels. Both in the air or both level
// on the road gives no difference, hence no force; one wheel on the ground gives one.
const RollCase kRoll[] = {
    {"BothInTheAirNoForce", 0, 0, false},
    {"LevelOnTheGroundNoForce", 5, 5, false},
    {"OneOnTheGroundPushesThatSide", 5, 0, true},
};

struct Roll : ::testing::TestWithParam<RollCase> {};

// Each run has its own engine and scene, so two runs of a case differ only in the bar. Equal state
// hashes then mean that the bar applied nothing that changed the motion.
uint64_t rollRun(const RollCase& c, bool withBar, float* travelRight = nullptr) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  Scene& scene = *owned;
  // Road strips under the front wheels only, so the rear pair stays level.
  if (c.groundLeft > 0)
    PhysicsWorld::createGroundBox(scene, {-c.groundLeft / 2, -0.5f, 1.4f}, {c.groundLeft, 1, 1});
  // A width of 5 puts the centre at 2.5, so the strip runs from 0 to 5: under the right wheel at
  // 0.8 but not the left one at -0.8.
  if (c.groundRight > 0)
    PhysicsWorld::createGroundBox(scene, {c.groundRight / 2, -0.5f, 1.4f}, {c.groundRight, 1, 1});
  auto car = makeCar<FollowScript>(scene, {0, 0.05f, 0});
  car.driver->setEnabled(false);
  // Without this, a car with no road under it would fall, and one with road on one side would also
  // tip under its own weight.
  car.rb->useGravity = false;
  if (withBar) {
    auto& bar = car.body->add<AntiRollBar>();
    bar.WheelL = car.wheels[0];
    bar.WheelR = car.wheels[1];
  }
  // The engine takes ownership here. The scene itself does not move, so the reference and the
  // car's pointers stay valid until the engine goes at the end of the run.
  engine.scenes().setCurrent(std::move(owned), 2);
  for (int k = 0; k < 20; ++k) engine.frame();
  if (travelRight) *travelRight = AntiRollBar::travel(*car.wheels[1]);
  return PhysicsWorld::of(scene).stateHash();
}

TEST_P(Roll, Case) {
  const RollCase& c = GetParam();
  float travel = 0;
  const uint64_t with = rollRun(c, true, &travel);
  const uint64_t without = rollRun(c, false);
  EXPECT_EQ(with != without, c.differs);
  if (c.groundRight == 0) {
    EXPECT_EQ(travel, 1.0f) << "an airborne wheel counts fully extended";
  }
}

INSTANTIATE_TEST_SUITE_P(Traffic, Roll, ::testing::ValuesIn(kRoll),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movers, RouteOverlayDrawsLinesAndSpheresAfterTheFirstWaypoint) {
  Object& group = point("Route", {});
  group.add<PathO>().RayColor = Color::red();
  point("A", {0, 0, 0}, &group);
  point("B", {0, 0, 10}, &group);
  // Unlike the driver's path, the overlay includes hidden waypoints, so C still gets its line and
  // sphere.
  point("C", {10, 0, 10}, &group).hide();
  begin();
  RouteOverlay overlay;
  collectRouteOverlay(*scene, overlay);
  // Three waypoints give two of each, as the first gets neither; the sphere at index 0 therefore
  // belongs to B.
  ASSERT_EQ(overlay.lines.size(), 2u);
  ASSERT_EQ(overlay.spheres.size(), 2u);
  EXPECT_EQ(overlay.spheres[0].centre, (Vec3{0, 0, 10}));
  EXPECT_EQ(overlay.spheres[1].radius, 0.9f);
  EXPECT_EQ(overlay.lines[1].color, Color::red());
}

}  // namespace
}  // namespace cl::testing
