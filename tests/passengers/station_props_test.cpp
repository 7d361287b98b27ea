// The station props: the luggage buggy on the navigation mesh, and the
// props the level files place (buggy, pushed jeep, rolling wagon).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "common/preference_keys.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "passengers/car_buggy_tex_change.h"
#include "passengers/jeep_push.h"
#include "passengers/passanger_buggy1_move.h"
#include "passengers/wagon_anim.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "train/train_collision_script.h"

namespace cl {
namespace {

// A platform with a buggy at one end and route points along it.
struct BuggyWorld : ::testing::Test {
  Engine engine;
  // Set by SetUp and owned by the engine once setCurrent has taken the scene over. The pointers
  // below refer to objects inside it, so they are valid only as long as that scene is.
  Scene* scene = nullptr;
  PassangerBuggy1Move* move = nullptr;
  NavMeshAgent* agent = nullptr;
  Object* buggy = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    Object& platform = scene->create("Platform");
    // The surface has to cover the whole drive, from the buggy's start at z = -20 to the farther
    // route point at z = 20.
    platform.add<NavSurface>().size = {6, 1, 60};
    buggy = &scene->create("Buggy");
    buggy->setPosition({0, 0.5f, -20});
    agent = &buggy->add<NavMeshAgent>();
    agent->speed = 4;
    move = &buggy->add<PassangerBuggy1Move>();
    Object& path = scene->create("Path");
    move->PathGroup = &path;
    // The points become children of the path group in this order, so route index 0 is z = 10 and
    // index 1 is z = 20.
    for (float z : {10.0f, 20.0f}) {
      Object& p = scene->create("Point", &path);
      p.setPosition({0, 0.5f, z});
    }
    // The two arrays run in the same wheel order, so the wheel a test reads through rr is the one
    // the script turns through Wheel_RR.
    Object** wheels[4] = {&rr, &rl, &fr, &fl};
    Ref<Object>* slots[4] = {&move->Wheel_RR, &move->Wheel_RL, &move->Wheel_FR, &move->Wheel_FL};
    for (int n = 0; n < 4; ++n) {
      *wheels[n] = &scene->create("Wheel", buggy);
      *slots[n] = *wheels[n];
    }
    engine.scenes().setCurrent(std::move(owned), 1);
    // The mesh is built last, when the platform is in place. A fatal failure in SetUp makes the
    // test framework skip the test body, so no test drives without a mesh.
    ASSERT_TRUE(Navigation::of(*scene).build());
  }
  Object *rr = nullptr, *rl = nullptr, *fr = nullptr, *fl = nullptr;
  // Uses the local rotation, so the buggy's own turning does not count as wheel spin. The result
  // is the angle from the starting pose, not the distance rolled: a wheel that has made one full
  // turn reads as unturned.
  float wheelTurn(const Object* w) const {
    return angleBetween(Quat::identity(), w->localRotation());
  }
};

TEST_F(BuggyWorld, DrivesToItsRoutePointAndSpinsItsWheels) {
  // SetUp leaves the route unread. Without this call the target list stays empty, which is the
  // case the empty-route test relies on.
  move->GetPath();
  ASSERT_EQ(move->target.size(), 2u);
  move->i = 1;
  // From z = -20 to 20 is 40 units, 10 s at speed 4. The other 2 s leave room for starting and
  // slowing down.
  engine.runFor(12.0);
  EXPECT_LT((buggy->position() - Vec3{0, 0.5f, 20}).magnitude(), 0.6f);
  EXPECT_EQ(move->i, 1) << "nothing advances the route";
  for (const Object* w : {rr, rl, fr, fl}) EXPECT_GT(wheelTurn(w), 1.0f);
  // Still spinning on its point while the speed setting is positive.
  const Quat before = rr->localRotation();
  engine.runFor(0.1);
  EXPECT_GT(angleBetween(before, rr->localRotation()), 1.0f);
}

TEST_F(BuggyWorld, AnEmptyRouteSetsNoDestinationButTheWheelsSpin) {
  // GetPath is left out on purpose here. The wheels turn all the same, so their spin follows the
  // agent's speed setting and not its actual movement.
  engine.runFor(1.0);
  EXPECT_FALSE(agent->hasDestination());
  EXPECT_GT(wheelTurn(rr), 1.0f);
}

TEST_F(BuggyWorld, AnIndexAtOrPastTheEndIsReadAsTheFirstPoint) {
  move->GetPath();
  // Index 5 is past the end of a two-point route. The first frame only puts it back to 0, and a
  // later frame sets the destination. The 30 units to z = 10 then take 7.5 s at speed 4, inside
  // the 10 s run.
  move->i = 5;
  engine.frame(1.0f / 60);
  EXPECT_EQ(move->i, 0);
  EXPECT_FALSE(agent->hasDestination()) << "the frame that resets sets no destination";
  engine.runFor(10.0);
  EXPECT_LT((buggy->position() - Vec3{0, 0.5f, 10}).magnitude(), 0.6f);
}

TEST_F(BuggyWorld, ParkedWheelsStayStill) {
  // A speed setting of 0 keeps the wheels still even though the script runs. CarSpeed then
  // overwrites the setting with 12, whatever it was before.
  agent->speed = 0;
  engine.runFor(1.0);
  EXPECT_FLOAT_EQ(wheelTurn(rr), 0.0f);
  move->CarSpeed();
  EXPECT_FLOAT_EQ(agent->speed, 12.0f);
}

// A station level as its file builds it.
struct BuiltLevel {
  Engine engine;
  Scene* scene = nullptr;
  std::string error;
  // Reads, parses and builds the level, and makes it current only if both steps succeed. A failed
  // parse skips the build, and error then holds the text for the caller's assertion. Use scene
  // only after this has returned true.
  bool load(int level) {
    std::ifstream in(content::levelFilePath(level));
    std::stringstream ss;
    ss << in.rdbuf();
    content::LevelData data;
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    if (!content::parseLevel(ss.str(), "level.json", data, error) ||
        !content::buildLevel(*scene, data, error))
      return false;
    engine.scenes().setCurrent(std::move(owned), 2);
    return true;
  }
};

class StationLevelBuggy : public ::testing::TestWithParam<int> {};

TEST_P(StationLevelBuggy, DrivesOverItsPlatformToItsPointInItsNewPaint) {
  BuiltLevel b;
  ASSERT_TRUE(b.load(GetParam())) << b.error;
  Object* buggy = b.scene->find("LuggageBuggy1");
  ASSERT_NE(buggy, nullptr);
  auto* move = buggy->get<PassangerBuggy1Move>();
  ASSERT_TRUE(move && buggy->get<NavMeshAgent>());
  b.engine.runFor(10.0);
  // The index is read after the run, because the script may change it while driving. at() throws
  // on a bad index where [] would read past the end.
  const Object* point = move->target.at(static_cast<size_t>(move->i)).get();
  EXPECT_LT((buggy->position() - point->position()).magnitude(), 0.8f);
  EXPECT_EQ(b.engine.prefs().readInt(prefkeys::PassTrainDb.name), 1);
  const Object* body = buggy->find("Body");
  EXPECT_EQ(body->get<Renderer>()->material.name, body->get<CarBuggyTexChange>()->PassCar2.name);
}

INSTANTIATE_TEST_SUITE_P(Levels, StationLevelBuggy, ::testing::Values(1, 2, 3, 7, 9, 12, 15, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(StationProps, LevelOneWiresItsJeepAndRollsItsWagonForOneAndAHalfSeconds) {
  BuiltLevel b;
  ASSERT_TRUE(b.load(1)) << b.error;
  const TrainCollisionScript* handler = nullptr;
  // Keeps the last handler found. With none in the scene the pointer stays null and the assertion
  // below ends the test.
  for (const TrainCollisionScript* h : b.scene->componentsOf<TrainCollisionScript>()) handler = h;
  ASSERT_NE(handler, nullptr);
  JeepPush* jeep = handler->JeepPushScript.get();
  ASSERT_NE(jeep, nullptr);
  EXPECT_FALSE(jeep->enabled()) << "waits for the train";
  EXPECT_NE(b.scene->findAny("Zones/PushedJeepZone"), nullptr);

  Object* wagon = b.scene->find("SidingWagon");
  ASSERT_NE(wagon, nullptr);
  const Vec3 start = wagon->position();
  b.engine.runFor(1.0);
  EXPECT_EQ(wagon->get<WagonAnim>()->state(), 1);
  b.engine.runFor(1.0);
  EXPECT_EQ(wagon->get<WagonAnim>()->state(), 2);
  // The expected distance is time multiplied by speed: 1.5 s at 1.5 units per second gives 2.25
  // units. The two state checks place the stop between 1 and 2 s.
  EXPECT_NEAR((wagon->position() - start).magnitude(), 1.5f * 1.5f, 0.1f);

  // Switched on, the jeep is pushed toward its target.
  const Vec3 jeepAt = jeep->object().position();
  jeep->setEnabled(true);
  b.engine.runFor(1.0);
  EXPECT_EQ(jeep->counter, 1);
  // Measured from where the jeep stood just before it was switched on, so one second of pushing
  // gives its speed directly, about 1.2 units per second.
  EXPECT_NEAR((jeep->object().position() - jeepAt).magnitude(), 1.2f, 0.1f);
}

}  // namespace
}  // namespace cl
