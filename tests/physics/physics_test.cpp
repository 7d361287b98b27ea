// The physics layer: triggers, solid collisions, ray casts, the step, and
// the simulated wheels of a car.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

// Builds small scenes, moves or pushes their objects through fixed steps and checks the results:
// trigger and collision events, ray hits, the motion of bodies and the driving of a car on
// simulated wheels. A scene is filled first, made live with begin() and then, where time has to
// pass, advanced by step() or by engine frames; reset() starts over with a new one. Listener
// components count the events and keep the other object's tag, so the checks compare tags.
// Triggers, ray shapes and kinematic velocity are driven by case tables, one test body per table.
struct Ear : Component {
  int enters = 0, stays = 0, begins = 0;
  std::string lastOther;
  std::vector<std::string> begunWith;
  Collision lastCollision;
  void onTriggerEnter(Object& o) override {
    ++enters;
    lastOther = o.tag();
  }
  void onTriggerStay(Object& o) override {
    ++stays;
    lastOther = o.tag();
  }
  void onCollisionBegin(const Collision& c) override {
    ++begins;
    lastCollision = c;
    // A collision without an other object is recorded as an empty tag, so begunWith always has as
    // many entries as begins counts.
    lastOther = c.other ? c.other->tag() : "";
    begunWith.push_back(lastOther);
  }
};

struct PhysicsFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  void SetUp() override { reset(); }

  // A fresh, not yet begun scene.
  void reset() {
    // Drops the scene an earlier begin() made live. By then owned is empty, so replacing it alone
    // would leave the old scene current.
    engine.scenes().setCurrent(nullptr, -1);
    owned = std::make_unique<Scene>(engine);
    scene = owned.get();
  }
  // Makes the scene live (creation and enable hooks run).
  void begin() { engine.scenes().setCurrent(std::move(owned), 1); }
  // Looked up on each call, because reset() replaces the scene and the world belongs to the scene.
  PhysicsWorld& world() { return PhysicsWorld::of(*scene); }

  // Runs physics steps the way the engine's frame does.
  void step(int n = 1) {
    // Steps the scene directly rather than through engine.frame(), so end-of-frame work, such as
    // carrying out a destroy(), does not happen here.
    for (int i = 0; i < n; ++i) {
      engine.clock().inPhysicsStep = true;
      scene->physicsStep(engine.clock().physicsStep);
      engine.clock().inPhysicsStep = false;
    }
  }

  // The name doubles as the tag that the ears record. The position is in world space even under a
  // parent: a sensor placed at -20 under a train at -20 sits on the train's own origin.
  Object& make(const std::string& name, const Vec3& at, Object* parent = nullptr) {
    Object& o = scene->create(name, parent);
    o.setTag(name);
    o.setPosition(at);
    return o;
  }

  // Declared after the engine so that a scene never begun is destroyed before the engine it was
  // built on.
  std::unique_ptr<Scene> owned;
};

// ---------------------------------------------------------------- events

// A static trigger slab 0.5 thick across the X axis, and a kinematic train
// whose sensor (a small sphere) sits on a child object. The train's root
// hears the sensor's events.
struct TriggerScene {
  Object* zone;
  Object* train;
  Object* sensor;
  Ear* zoneEar;
  // A second listener on the same zone, disabled before the scene begins; it must count nothing
  // while zoneEar counts.
  Ear* zoneEarOff;
  Ear* trainEar;
  Rigidbody* body;
};

struct TriggerCase {
  const char* name;
  bool sensorIsTrigger;
  int steps;
  // Called before each step with the step's index from 0, so that step already sees the new
  // position.
  void (*drive)(TriggerScene&, int step);
  int zoneEnters, zoneStays;  // stays < 0: not checked
};

void sitInside(TriggerScene& s, int) {
  s.train->setPosition({0, 0, 0});
}
void inOutIn(TriggerScene& s, int k) {
  // Inside for steps 0 to 2, outside for 3 and 4, inside again for 5 to 7: two enters and 3 + 3 =
  // 6 stays.
  s.train->setPosition({k >= 3 && k < 5 ? 5.0f : 0.0f, 0, 0});
}
void hideAWhile(TriggerScene& s, int k) {
  s.train->setPosition({0, 0, 0});
  // Same rhythm as inOutIn, but the train never moves: hiding alone must end the overlap, and
  // showing it must count as a new enter.
  s.train->setShown(!(k >= 3 && k < 5));
}
void at25(TriggerScene& s, int k) {
  // Half the slab (0.25) and the sensor's radius (0.2) overlap within 0.45 of the centre. Step 9
  // is at -0.5, just clear, and step 10 at 0 is inside.
  s.train->setPosition({-5.0f + 0.5f * k, 0, 0});
}
void at100(TriggerScene& s, int k) {
  // Step 4 is at -1 and step 5 at 1, both beyond the 0.45 reach, so no sampled position overlaps.
  // The enter can only come from the path between the two steps.
  s.train->setPosition({-9.0f + 2.0f * k, 0, 0});
}
void teleportAcross(TriggerScene& s, int k) {
  // A jump of 60 units in one step is taken as a placement, not as travel, unlike the 2 units per
  // step of at100.
  s.train->setPosition({k < 2 ? -30.0f : 30.0f, 0, 0});
}
void withoutBody(TriggerScene& s, int) {
  s.train->setPosition({0, 0, 0});
  // With its body off, the sensor's collider is as static as the zone, and two statics produce no
  // events even while they overlap.
  s.body->setEnabled(false);
}

// The step that enters also counts as a stay, so five steps inside give one enter and five stays.
// A sensor that is solid behaves the same, since one trigger of the pair is enough.
const TriggerCase kTriggerCases[] = {
    {"EntersOnceAndStaysEveryStep", true, 5, sitInside, 1, 5},
    {"SolidSensorEntersToo", false, 5, sitInside, 1, 5},
    {"ReentersAfterLeaving", true, 8, inOutIn, 2, 6},
    {"HiddenObjectLeavesAndReenters", true, 8, hideAWhile, 2, 6},
    {"CrossingAt25UnitsPerSecond", true, 20, at25, 1, -1},
    {"JumpingAcrossInOneStepStillEnters", false, 10, at100, 1, 1},
    {"PlacedAcrossIsNoCrossing", true, 4, teleportAcross, 0, 0},
    {"StaticAgainstStaticNeverMeets", true, 5, withoutBody, 0, 0},
};

struct Triggers : PhysicsFixture, ::testing::WithParamInterface<TriggerCase> {};

// Ears sit on the zone and on the train's root, while the collider that touches the zone belongs
// to the child, so each case also checks that events climb from a child to its body's object.
TEST_P(Triggers, Case) {
  const TriggerCase& c = GetParam();
  TriggerScene s;
  s.zone = &make("Zone", {0, 0, 0});
  auto& box = s.zone->add<BoxCollider>();
  box.size = {0.5f, 4, 4};
  box.isTrigger = true;
  s.zoneEar = &s.zone->add<Ear>();
  s.zoneEarOff = &s.zone->add<Ear>();
  s.zoneEarOff->setEnabled(false);
  s.train = &make("Train", {-20, 0, 0});
  s.body = &s.train->add<Rigidbody>();
  s.body->isKinematic = true;
  s.trainEar = &s.train->add<Ear>();
  s.sensor = &make("Sensor", {-20, 0, 0}, s.train);
  auto& sphere = s.sensor->add<SphereCollider>();
  sphere.radius = 0.2f;
  sphere.isTrigger = c.sensorIsTrigger;
  begin();
  step();  // the train enters the world far away

  for (int k = 0; k < c.steps; ++k) {
    c.drive(s, k);
    step();
  }
  EXPECT_EQ(s.zoneEar->enters, c.zoneEnters);
  if (c.zoneStays >= 0) {
    EXPECT_EQ(s.zoneEar->stays, c.zoneStays);
  }
  // The train's root hears its child's sensor, with the zone as the other.
  EXPECT_EQ(s.trainEar->enters, c.zoneEnters);
  // Compared with the zone's count rather than the table, so both sides must agree even where the
  // number of stays is left unchecked.
  EXPECT_EQ(s.trainEar->stays, s.zoneEar->stays);
  if (c.zoneEnters > 0) {
    EXPECT_EQ(s.zoneEar->lastOther, "Sensor");
    EXPECT_EQ(s.trainEar->lastOther, "Zone");
  }
  EXPECT_EQ(s.zoneEarOff->enters + s.zoneEarOff->stays, 0) << "a disabled component heard";
}

// The case name becomes the test name, so it has to be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Physics, Triggers, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Events = PhysicsFixture;

// The ground's top is at -0.5 + 0.5 = 0, so the ball comes to rest with its centre at its radius,
// 0.5. It falls 1.5 units in about 0.55 s, which leaves most of the 3 s for settling; a second
// begin from bouncing or resting would fail the count.
TEST_F(Events, CollisionBeginsOnceWithNormalsTowardsTheReceiver) {
  Object& ground = PhysicsWorld::createGroundBox(*scene, {0, -0.5f, 0}, {20, 1, 20});
  ground.setTag("Ground");
  Ear& groundEar = ground.add<Ear>();
  Object& ball = make("Ball", {0, 2, 0});
  ball.add<SphereCollider>().radius = 0.5f;  // the collider before the body: it still joins it
  ball.add<Rigidbody>().mass = 2;
  Ear& ballEar = ball.add<Ear>();
  begin();
  step(150);

  EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
  ASSERT_EQ(ballEar.begins, 1);
  ASSERT_EQ(groundEar.begins, 1);
  EXPECT_EQ(ballEar.lastOther, "Ground");
  EXPECT_EQ(groundEar.lastOther, "Ball");
  const Collision& hit = ballEar.lastCollision;
  ASSERT_GE(hit.contactCount, 1);
  EXPECT_GT(hit.contacts[0].normal.y, 0.99f);  // from the ground up to the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  // Each side gets the contact from its own point of view: the same touch points up for the ball
  // and down for the ground.
  EXPECT_LT(groundEar.lastCollision.contacts[0].normal.y, -0.99f);
  // Two solids that touch raise collision events only, never trigger events.
  EXPECT_EQ(ballEar.enters + ballEar.stays, 0);
}

TEST_F(Events, AKinematicTrainPushesACarAndBothHearTheCollision) {
  PhysicsWorld::createGroundBox(*scene, {0, -0.5f, 0}, {40, 1, 40});
  Object& car = make("Traffic", {0, 0.5f, 3});
  car.add<BoxCollider>();
  car.add<Rigidbody>().mass = 100;
  Ear& carEar = car.add<Ear>();
  Object& train = make("Player", {0, 1, -3});
  train.add<BoxCollider>().size = {2, 2, 2};
  train.add<Rigidbody>().isKinematic = true;
  Ear& trainEar = train.add<Ear>();
  begin();
  for (int k = 0; k < 100; ++k) {
    // The train's front face is 1 ahead of its centre and the car's rear face is at 2.5, so they
    // first meet around k = 45. The train ends at 6.9, with its front at 7.9.
    train.setPosition({0, 1, -3 + 0.1f * k});  // 5 units/s
    step();
  }
  // The kick sends the car a little ahead, friction slows it and the train
  // catches up again: each new touch begins anew, heard on both sides.
  EXPECT_GE(trainEar.begins, 1);
  EXPECT_EQ(trainEar.lastOther, "Traffic");
  // The car also hears the ground it stands on, so only the touches with the train are counted.
  // The train must not hear the ground at all, or the two numbers would differ.
  const auto withTrain = std::count(carEar.begunWith.begin(), carEar.begunWith.end(), "Player");
  EXPECT_EQ(withTrain, trainEar.begins);
  EXPECT_LT(trainEar.lastCollision.contacts[0].normal.z, -0.99f);  // the car is ahead
  EXPECT_GT(car.position().z, 5.0f);
}

TEST_F(Events, RaycastsHitTheFirstSolidAndSkipTriggers) {
  Object& zone = PhysicsWorld::createGroundBox(*scene, {0, 0, 2}, {2, 2, 0.5f}, "Zone");
  zone.get<BoxCollider>()->isTrigger = true;
  Object& nearBox = PhysicsWorld::createGroundBox(*scene, {0, 0, 5}, {1, 1, 1}, "Near");
  PhysicsWorld::createGroundBox(*scene, {0, 0, 10}, {1, 1, 1}, "Far");
  Object& car = make("Car", {3, 0, 0});
  car.add<Rigidbody>().useGravity = false;
  Object& door = make("Door", {3, 0, 1}, &car);
  door.add<BoxCollider>().size = {1, 1, 0.2f};
  begin();

  RaycastHit hit;
  // The direction has length 2, yet the distance comes back as 4.5 world units, the near face of
  // the box at 5, so the direction's length does not scale the result. No step has run: rays see
  // the colliders as soon as the scene is live.
  ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 2}, 20, hit));
  EXPECT_EQ(hit.object, &nearBox);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_LT(hit.normal.z, -0.99f);
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}, 4, hit)) << "only the trigger is in reach";
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, -1}, 50, hit));
  // A collider on a child of a body reports the child.
  ASSERT_TRUE(world().raycast({3, 0, -2}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.object, &door);

  scene->destroy(nearBox);
  // nearBox must not be used after this frame, as its object is gone.
  engine.frame();  // destruction takes effect at the end of the frame
  ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.object->name(), "Far");
}

// With many solids the rays look only where they pass; they still find the
// first solid, wherever the ray runs, however far, and after things moved.
TEST_F(Events, RaysAmongManySolidsFindTheFirstOne) {
  // 12 by 12 unit boxes 5 apart, from the origin along +x and +z.
  std::vector<Object*> boxes;
  // x is the outer loop and z the inner one, which is the order the x * 12 + z lookup below relies
  // on.
  for (int x = 0; x < 12; ++x)
    for (int z = 0; z < 12; ++z)
      boxes.push_back(
          &PhysicsWorld::createGroundBox(*scene, {5.0f * x, 0, 5.0f * z}, {1, 1, 1},
                                         "Box" + std::to_string(x) + "_" + std::to_string(z)));
  PhysicsWorld::createGroundBox(*scene, {0, 0, 0}, {1, 1, 1}, "Twin");  // box(0, 0) again
  Object& floor = PhysicsWorld::createGroundBox(*scene, {0, -5, 0}, {1e6f, 1, 1e6f}, "Floor");
  Object& cart = make("Cart", {-20, 0, 30});
  cart.add<Rigidbody>().isKinematic = true;
  cart.add<BoxCollider>().size = {1, 1, 1};
  begin();
  auto box = [&](int x, int z) { return boxes[static_cast<size_t>(x * 12 + z)]; };

  struct Case {
    Vec3 origin, direction;
    float length;
    Object* expected;
    float distance;
  };
  // The corner of box(11, 11) is at 55.5 on both axes, 1.5 short of the ray's start at 57, so the
  // slanted distance is 1.5 times the root of 2, about 2.12.
  const float diagonal = 1.5f * std::sqrt(2.0f);
  // Boxes reach 0.5 from their centres, so a ray from x = -3 meets the box at 0 after 2.5. The
  // rays at 2.5 and 12.5 run midway between rows of boxes, 2 units clear of either side. The start
  // at 1e8 with a length of 1e6 ends at 9.9e7, still far from the last box.
  const Case cases[] = {
      {{-3, 0, 25}, {1, 0, 0}, 10, box(0, 5), 2.5f},
      {{-100, 0, 10}, {1, 0, 0}, 1000, box(0, 2), 99.5f},
      {{10, 0, -50}, {0, 0, 1}, 1e9f, box(2, 0), 49.5f},
      {{57, 0, 57}, {-1, 0, -1}, 20, box(11, 11), diagonal},
      {{2.5f, 0, 2.5f}, {0, 0, 1}, 100, nullptr, 0},    // between the rows
      {{12.5f, 0, -3}, {0, 0, 1}, 1e6f, nullptr, 0},    // between the columns
      {{30, 10, 30}, {0, -1, 0}, 20, box(6, 6), 9.5f},  // straight down
      {{1e8f, 0, 0}, {-1, 0, 0}, 1e6f, nullptr, 0},     // far out, short of the boxes
      {{-3, 0, 0}, {1, 0, 0}, 10, box(0, 0), 2.5f},     // the earlier of two alike
      {{-25, 0, 30}, {1, 0, 0}, 10, &cart, 4.5f},
      {{2.5f, 0, 2.5f}, {0, -1, 0}, 20, &floor, 4.5f},  // a box too large for cells
  };
  RaycastHit hit;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "from " << c.origin.x << "," << c.origin.y << "," << c.origin.z);
    const bool got = world().raycast(c.origin, c.direction, c.length, hit);
    ASSERT_EQ(got, c.expected != nullptr);
    // hit is shared by all the cases, so after a miss it may still hold an earlier result and is
    // not read.
    if (!got) continue;
    EXPECT_EQ(hit.object, c.expected) << hit.object->name();
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }

  // The game moves a box and the cart; after the step the rays see them there.
  box(0, 5)->setPosition({-10, 0, 25});
  cart.setPosition({100, 0, 100});
  step();
  ASSERT_TRUE(world().raycast({-13, 0, 25}, {1, 0, 0}, 10, hit));
  EXPECT_EQ(hit.object, box(0, 5));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // The ray covers x from -25 to -15, right through the cart's old place at -20; a stale entry
  // there would show up as a hit.
  EXPECT_FALSE(world().raycast({-25, 0, 30}, {1, 0, 0}, 10, hit));
  ASSERT_TRUE(world().raycast({100, 0, 90}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.object, &cart);
}

// Each collider shape, hit exactly; a ray that starts inside misses.
struct RayShapeCase {
  const char* name;
  void (*build)(Object&);
  Vec3 origin, direction;
  float distance;  // < 0: no hit
};

// The target is at z = 5, so a half depth of 0.5 gives 4.5. Sizes left unset show the defaults:
// the capsule is 2 long in all, and the box is 1 on each side.
const RayShapeCase kRayShapes[] = {
    {"Box",
     [](Object& o) {
       o.add<BoxCollider>().size = {1, 1, 1};
     },
     {0, 0, 0},
     {0, 0, 1},
     4.5f},
    {"Sphere",
     [](Object& o) { o.add<SphereCollider>().radius = 0.5f; },
     {0, 0, 0},
     {0, 0, 1},
     4.5f},
    {"CapsuleEnd",
     [](Object& o) {
       auto& c = o.add<CapsuleCollider>();
       c.radius = 0.5f;
       // Lays the capsule along z, so its end faces the ray: 5 minus half the length of 2 gives
       // 4.0. Left upright, it would be met on its side at 4.5.
       c.direction = 2;
     },
     {0, 0, 0},
     {0, 0, 1},
     4.0f},
    {"CapsuleSide",
     [](Object& o) { o.add<CapsuleCollider>().radius = 0.5f; },
     {0, 0.3f, 0},
     {0, 0, 1},
     4.5f},
    {"ScaledBox",
     [](Object& o) {
       // The object's scale stretches the default box to a depth of 4, so its near face is at 5 -
       // 2 = 3.
       o.setLocalScale({1, 1, 4});
       o.add<BoxCollider>();
     },
     {0, 0, 0},
     {0, 0, 1},
     3.0f},
    {"StartingInside",
     [](Object& o) {
       o.add<BoxCollider>().size = {1, 1, 1};
     },
     {0, 0, 5},
     {0, 0, 1},
     -1.0f},
};

struct RayShapes : PhysicsFixture, ::testing::WithParamInterface<RayShapeCase> {};

TEST_P(RayShapes, Case) {
  const RayShapeCase& c = GetParam();
  Object& target = make("Target", {0, 0, 5});
  c.build(target);
  begin();
  RaycastHit hit;
  const bool got = world().raycast(c.origin, c.direction, 20, hit);
  // A negative distance in the table means that a miss is expected, so this compares hit against
  // hit and miss against miss.
  ASSERT_EQ(got, c.distance >= 0);
  if (got) {
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_EQ(hit.object, &target);
    EXPECT_LT(hit.normal.z, -0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, RayShapes, ::testing::ValuesIn(kRayShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Events, ForcesActOverOneStepImpulsesAtOnce) {
  Object& o = make("Box", {0, 5, 0});
  o.add<BoxCollider>();
  auto& rb = o.add<Rigidbody>();
  rb.mass = 2;
  rb.useGravity = false;
  rb.angularDrag = 0;
  begin();

  rb.addForce({0, 0, 10});  // 5 units/s² for 0.02 s
  step();
  EXPECT_NEAR(rb.velocity().z, 0.1f, 1e-4f);
  step();
  EXPECT_NEAR(rb.velocity().z, 0.1f, 1e-4f) << "a force lasts one step";
  // The impulse shows in the velocity before any step runs: 10 / 2 kg adds 5 to the 0.1 already
  // there.
  rb.addForce({0, 0, 10}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().z, 5.1f, 1e-4f);
  // Pushing forward on the right side turns the body left (negative heading).
  rb.addForceAtPosition({0, 0, 100}, o.position() + Vec3{1, 0, 0});
  step();
  EXPECT_LT(rb.angularVelocity().y, -0.1f);
  // The game moving a dynamic body's object teleports the body.
  o.setPosition({10, 5, 0});
  step();
  EXPECT_NEAR(o.position().x, 10.0f, 0.01f);
}

TEST_F(Events, KinematicBodiesFollowTheirObjectAndDynamicOnesWriteIt) {
  Object& train = make("Train", {0, 0, 0});
  train.add<BoxCollider>();
  auto& tb = train.add<Rigidbody>();
  tb.isKinematic = true;
  Object& ball = make("Ball", {10, 5, 0});
  ball.add<SphereCollider>();
  ball.add<Rigidbody>();
  begin();
  for (int k = 1; k <= 10; ++k) {
    train.setPosition({0, 0, 0.1f * k});
    step();
  }
  // The velocity is derived from the object's movement: 0.1 units in a 0.02 s step is 5 units/s,
  // though the test never sets one.
  EXPECT_NEAR(tb.velocity().z, 5.0f, 1e-3f);
  EXPECT_NEAR(train.position().z, 1.0f, 1e-6f);
  // Ten steps are 0.2 s, in which free fall covers about 0.196 units; the ball must have dropped
  // at least nine tenths of that.
  EXPECT_LT(ball.position().y, 5.0f - 0.5f * 9.81f * 0.2f * 0.2f * 0.9f);
}

// A kinematic body's velocity is that of its last step, however many steps
// went by unread, with solids (in Bullet's world) or without.
struct KinematicCase {
  const char* name;
  bool solid;
};
struct KinematicVelocity : PhysicsFixture, ::testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicVelocity, IsThatOfTheLastStep) {
  Object& train = make("Train", {0, 0, 0});
  // Without a collider the body has nothing solid to put into Bullet's world, but its velocity
  // must come out the same.
  if (GetParam().solid) train.add<BoxCollider>();
  auto& tb = train.add<Rigidbody>();
  tb.isKinematic = true;
  begin();
  const float dt = engine.clock().physicsStep;
  float z = 0.0f;
  // z carries on from one run to the next, so a run with perStep 0 stands still where the last one
  // stopped instead of jumping back.
  auto run = [&](int steps, float perStep) {
    for (int k = 0; k < steps; ++k) {
      z += perStep;
      train.setPosition({0, 0, z});
      step();
    }
  };
  // Ten steps pass before the velocity is read. It must be 0.1 / 0.02 = 5, not the 50 that the
  // whole unread distance over one step would give.
  run(10, 0.1f);
  EXPECT_NEAR(tb.velocity().z, 0.1f / dt, 1e-3f);
  run(3, 0.0f);
  EXPECT_EQ(tb.velocity().z, 0.0f);
  EXPECT_NEAR(tb.angularVelocity().magnitude(), 0.0f, 1e-3f);
  run(1, 0.0f);
  EXPECT_EQ(tb.velocity().z, 0.0f);
  run(2, 0.2f);
  EXPECT_NEAR(tb.velocity().z, 0.2f / dt, 1e-3f);
}

constexpr KinematicCase kKinematicCases[] = {{"InTheWorld", true}, {"WithoutSolids", false}};
INSTANTIATE_TEST_SUITE_P(Physics, KinematicVelocity, ::testing::ValuesIn(kKinematicCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Events, NothingStepsWhileTheClockStands) {
  Object& ball = make("Ball", {0, 5, 0});
  ball.add<SphereCollider>();
  ball.add<Rigidbody>();
  begin();
  engine.clock().rate = 0;
  engine.runFrames(30);
  EXPECT_EQ(world().stepCount(), 0u);
  EXPECT_EQ(ball.position().y, 5.0f);
  engine.clock().rate = 1;
  // Thirty frames at 60 per second are half a second, room for about 25 steps of 0.02 s, so more
  // than 20 are expected.
  engine.runFrames(30);
  EXPECT_GT(world().stepCount(), 20u);
  EXPECT_LT(ball.position().y, 4.9f);
}

TEST_F(Events, HiddenBodiesLeaveTheWorldAndReturn) {
  Object& ball = make("Ball", {0, 5, 0});
  ball.add<SphereCollider>();
  ball.add<Rigidbody>();
  begin();
  step(10);
  ball.hide();
  // Read after hiding, so the later exact comparison proves that none of the ten hidden steps
  // moved the ball.
  const float y = ball.position().y;
  step(10);
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(world().colliderCount(), 0u);
  EXPECT_EQ(ball.position().y, y);
  ball.show();
  step(10);
  EXPECT_EQ(world().bodyCount(), 1u);
  EXPECT_LT(ball.position().y, y);
}

// ---------------------------------------------------------------- wheels

struct Car {
  Object* body = nullptr;
  Rigidbody* rb = nullptr;
  WheelCollider* fl = nullptr;
  WheelCollider* fr = nullptr;
  WheelCollider* rl = nullptr;
  WheelCollider* rr = nullptr;
  // The same four wheels in the order FL, FR, RL, RR, for loops that treat them alike.
  WheelCollider* all[4] = {};
  // Signed: it is the part of the velocity along the car's nose, so sideways sliding adds nothing
  // and rolling backwards is negative.
  float forwardSpeed() const { return rb->velocity().dot(body->forward()); }
};

// A 1500 kg car whose body object stands on the ground when at rest: wheel
// mounts 0.5 up, 0.3 of suspension resting half-way, wheels of radius 0.35.
Car makeCar(PhysicsFixture& f, const std::string& name, const Vec3& at, float heading = 0) {
  Car c;
  c.body = &f.make(name, at);
  c.body->setEulerAngles({0, heading, 0});
  c.rb = &c.body->add<Rigidbody>();
  c.rb->mass = 1500;
  auto& box = c.body->add<BoxCollider>();
  box.size = {1.8f, 0.8f, 4.2f};
  // The box spans heights 0.5 to 1.3, which keeps it clear of flat ground so that the wheels alone
  // carry the car.
  box.center = {0, 0.9f, 0};
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  // Same order as the names: left is -x and front is +z. At rest the wheel centre hangs half of
  // 0.3 below its mount, at 0.5 - 0.15 = 0.35, exactly the wheel's radius above the ground.
  const Vec3 mounts[4] = {
      {-0.8f, 0.5f, 1.4f}, {0.8f, 0.5f, 1.4f}, {-0.8f, 0.5f, -1.4f}, {0.8f, 0.5f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    Object& w = f.scene->create(name + names[i], c.body);
    // Local, so the mounts turn with the body when the car is made with a heading.
    w.setLocalPosition(mounts[i]);
    auto& wc = w.add<WheelCollider>();
    wc.radius = 0.35f;
    wc.suspensionDistance = 0.3f;
    c.all[i] = &wc;
  }
  c.fl = c.all[0];
  c.fr = c.all[1];
  c.rl = c.all[2];
  c.rr = c.all[3];
  return c;
}

using Wheels = PhysicsFixture;

TEST_F(Wheels, RotationRateMatchesTheGroundSpeed) {
  PhysicsWorld::createGroundPlane(*scene);
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  begin();
  // One second for the car to drop the last 0.05 and settle on its springs before the engine
  // pulls.
  step(50);
  car.rl->motorTorque = car.rr->motorTorque = 300;
  step(150);
  const float v = car.forwardSpeed();
  ASSERT_GT(v, 2.0f);
  for (WheelCollider* w : car.all) {
    EXPECT_TRUE(w->isGrounded());
    // Turns per minute times the circumference, over 60, is the speed of the tyre's surface: 60
    // rpm at radius 0.35 is about 2.2 units/s. It may differ from the car's speed by 2 percent, so
    // a spinning or dragging wheel fails.
    EXPECT_NEAR(w->rpm() * 2 * kPi * w->radius / 60, v, 0.02f * v);
  }
}

TEST_F(Wheels, PositiveSteeringTurnsRight) {
  PhysicsWorld::createGroundPlane(*scene);
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  begin();
  step(50);
  car.rl->motorTorque = car.rr->motorTorque = 400;
  car.fl->steerAngle = car.fr->steerAngle = 20;
  step(150);
  EXPECT_GT(car.body->position().x, 0.5f);
  const float heading = car.body->eulerAngles().y;
  EXPECT_GT(heading, 5.0f);
  // A left turn fails whether its heading reads as a small negative angle or as one just under
  // 360.
  EXPECT_LT(heading, 180.0f);
}

TEST_F(Wheels, BrakeTorqueStopsARollingCar) {
  PhysicsWorld::createGroundPlane(*scene);
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  begin();
  step(50);
  car.rb->setVelocity({0, 0, 10});
  step(25);
  EXPECT_GT(car.forwardSpeed(), 9.5f) << "without a brake it rolls on";
  // 1500 / 0.35 on four wheels is about 17,100 of force, or 11.4 units/s² for 1500 kg if the tyres
  // can pass it all on. From 10 units/s that takes under a second, and the car gets five.
  for (WheelCollider* w : car.all) w->brakeTorque = 1500;
  step(250);
  EXPECT_LT(std::fabs(car.forwardSpeed()), 0.01f);
  EXPECT_GT(car.body->position().z, 5.0f);
  for (WheelCollider* w : car.all) EXPECT_NEAR(w->rpm(), 0.0f, 0.5f);
}

TEST_F(Wheels, AParkedCarStaysPut) {
  Object& ground = PhysicsWorld::createGroundPlane(*scene);
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  begin();
  step(100);
  WheelHit hit;
  ASSERT_TRUE(car.fl->groundHit(hit));
  EXPECT_EQ(hit.object, &ground);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  // A fraction of the suspension's length, not a distance: 0.5 is the half-way rest that makeCar
  // is laid out for.
  EXPECT_NEAR(hit.suspensionTravel, 0.5f, 0.1f);
  EXPECT_NEAR(car.fl->wheelCenter().y, 0.35f, 1e-2f);
}

// Ray-cast cars left alone creep, worst on a slope: downhill along their
// wheels and sideways across them. Parked at an angle on a 5 degree slope,
// this one must hold still for a minute.
TEST_F(Wheels, AParkedCarOnASlopeDoesNotCreep) {
  Object& slope = make("Slope", {0, 0, 0});
  auto& box = slope.add<BoxCollider>();
  box.size = {400, 1, 400};
  // Puts the top face through the object's origin, so tilting the slope leaves the surface there,
  // right under the car.
  box.center = {0, -0.5f, 0};
  slope.setEulerAngles({5, 0, 0});
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  // The order matters: the car is first turned 45 degrees about its own up axis, then tilted with
  // the slope, so all four wheels stay level with the surface.
  car.body->setRotation(slope.rotation() * Quat::fromEuler(0, 45, 0));
  begin();
  step(100);
  // Taken after two seconds of settling, so the drop onto the springs does not count as creep. The
  // limit of 0.01 units/s allows 0.6 units over the minute.
  const Vec3 start = car.body->position();
  step(3000);  // 60 s
  EXPECT_LT(distance(car.body->position(), start) / 60.0f, 0.01f);
  EXPECT_LT(car.rb->velocity().magnitude(), 0.01f);
  for (WheelCollider* w : car.all) EXPECT_TRUE(w->isGrounded());
}

TEST_F(Wheels, AHiddenCarComesBackOnItsWheels) {
  PhysicsWorld::createGroundPlane(*scene);
  Car car = makeCar(*this, "Car", {0, 0.05f, 0});
  begin();
  step(50);
  car.body->hide();
  step(5);
  // Hidden wheels must drop their old ground contact rather than keep reporting it.
  EXPECT_FALSE(car.fl->isGrounded());
  car.body->show();
  step(50);
  for (WheelCollider* w : car.all) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(car.body->position().y, 0.0f, 0.03f);
}

// Three cars weaving about, boxes dropped on one of them.
uint64_t runTraffic(PhysicsFixture& f, float torque) {
  // Every run needs its own scene; without this, the second run would add its cars to those of the
  // first.
  f.reset();
  PhysicsWorld::createGroundPlane(*f.scene);
  Car cars[3] = {makeCar(f, "A", {-8, 0.05f, 0}, 0), makeCar(f, "B", {0, 0.05f, 0}, 30),
                 makeCar(f, "C", {8, 0.05f, 0}, -30)};
  for (int i = 0; i < 3; ++i) {
    Object& box = f.make("Box", {0.3f * i, 3.0f + 1.5f * i, 0.2f * i});
    box.add<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    box.add<Rigidbody>().mass = 30;
  }
  f.begin();
  // The torque acts for steps 0 to 599, the cars coast until 799, and the brakes hold from 800 to
  // the end. Steering swings 15 degrees to either side, once in about 628 steps.
  for (int k = 0; k < 1000; ++k) {
    for (Car& c : cars) {
      c.rl->motorTorque = c.rr->motorTorque = k < 600 ? torque : 0;
      c.fl->steerAngle = c.fr->steerAngle = 15 * std::sin(0.01f * k);
      for (WheelCollider* w : c.all) w->brakeTorque = k >= 800 ? 800 : 0;
    }
    f.step();
  }
  return f.world().stateHash();
}

// All runs share one engine, so equal hashes also show that nothing left over from an earlier run
// leaks into the next. The run at 401 shows that the hash does react to a small change of input.
TEST_F(Wheels, SameInputsGiveTheSameStateAfter1000Steps) {
  const uint64_t a = runTraffic(*this, 400);
  const uint64_t b = runTraffic(*this, 400);
  const uint64_t c = runTraffic(*this, 401);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace cl
