// The pushed jeep and its pushers, and the rolling wagon's timed stops.
#include <gtest/gtest.h>

#include <memory>

#include "passengers/figure_animations.h"
#include "passengers/jeep_push.h"
#include "passengers/wagon_anim.h"
#include "platform/animation.h"
#include "platform/engine.h"

namespace cl {
namespace {

// Fixture with a jeep at the origin, a target 3 units ahead, its two lights and one pushing
// figure. Tests switch the jeep on, let the engine run and feed it traffic by hand, then read the
// jeep's counter, the lights and the figure's animator. The raw pointers stay valid because the
// engine takes over the scene itself, not a copy.
struct PropWorld : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  JeepPush* jeep = nullptr;
  Animator* pusher = nullptr;
  Object *red = nullptr, *green = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    Object& j = scene->create("Jeep");
    jeep = &j.add<JeepPush>();
    jeep->speed = 2;
    Object& target = scene->create("Target");
    target.setPosition({0, 0, 3});
    jeep->Target1 = &target;
    red = &scene->create("Red", &j);
    green = &scene->create("Green", &j);
    green->hide();
    jeep->RedLight = red;
    jeep->GreenLight = green;
    // The jeep starts switched off, so each test decides when the pushing begins.
    jeep->setEnabled(false);
    Object& fig = scene->create("Pusher", &j);
    pusher = &fig.add<Animator>();
    pusher->setController(pushingFigureController());
    fig.add<JeepPushCharacter>().JeepPushScript = jeep;
    engine.scenes().setCurrent(std::move(owned), 1);
  }
  // Calls the trigger handler directly, without physics. Each call makes a new car and counts as
  // exactly one entry, so the tag is all that differs between calls.
  void traffic(const char* tag) {
    Object& car = scene->create("Car");
    car.setTag(tag);
    jeep->onTriggerEnter(car);
  }
};

TEST_F(PropWorld, TheJeepWaitsUntilSwitchedOnThenIsPushedOntoItsTarget) {
  engine.runFor(1.0);
  EXPECT_EQ(jeep->object().position(), Vec3{});
  jeep->setEnabled(true);
  engine.runFor(1.0);
  EXPECT_EQ(jeep->counter, 1);
  EXPECT_NEAR(jeep->object().position().z, 2.0f, 0.05f);
  // Three seconds at speed 2 would cover 6 units, twice the way to the target. Exact equality with
  // z = 3 therefore shows that the last step is cut to land on the target and does not overshoot.
  engine.runFor(2.0);
  EXPECT_EQ(jeep->object().position(), (Vec3{0, 0, 3})) << "lands exactly on it";
  EXPECT_EQ(jeep->counter, 1) << "no traffic yet: still being pushed";
  EXPECT_TRUE(red->shownSelf());
  EXPECT_FALSE(green->shownSelf());
  EXPECT_EQ(pusher->currentClip(), "Push");
}

TEST_F(PropWorld, TrafficStopsTheJeepSwapsItsLightsAndIdlesThePushers) {
  jeep->setEnabled(true);
  // After half a second at speed 2 the jeep is near z = 1, well short of 3, so the standstill
  // checked below comes from the traffic and not from arrival.
  engine.runFor(0.5);
  traffic("Deer");
  EXPECT_EQ(jeep->counter, 1) << "other tags are ignored";
  traffic("Traffic");
  EXPECT_EQ(jeep->counter, 2);
  EXPECT_FALSE(red->shownSelf());
  EXPECT_TRUE(green->shownSelf());
  const Vec3 stoppedAt = jeep->object().position();
  engine.runFor(0.5);
  EXPECT_EQ(jeep->object().position(), stoppedAt);
  EXPECT_TRUE(pusher->getBool("IdleAnim"));
  EXPECT_EQ(pusher->currentClip(), "Idle");
  traffic("Traffic");
  EXPECT_EQ(jeep->counter, 2) << "a second entry changes nothing";
  EXPECT_TRUE(green->shownSelf());
}

TEST(WagonAnim, RollsForOneAndAHalfSecondsAndAnEarlierStopCutsAReEnablingShort) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  Object& w = owned->create("Wagon");
  auto& roll = w.add<WagonAnim>();
  roll.speed = 1;
  Object& target = owned->create("Target");
  // At speed 1 a target 100 units away is out of reach during the test, so only the timed stop can
  // end the roll.
  target.setPosition({0, 0, 100});
  roll.Target1 = &target;
  engine.scenes().setCurrent(std::move(owned), 1);
  engine.runFor(1.0);
  EXPECT_EQ(roll.state(), 1);
  roll.setEnabled(false);
  roll.setEnabled(true);  // 1 s in: the first stop is still pending
  // The run reaches 1.6 s in all. The first stop falls at 1.5 s, while one timed from the
  // re-enabling would fall at 2.5 s, so state 2 here can only come from the first.
  engine.runFor(0.6);
  EXPECT_EQ(roll.state(), 2) << "the first stop, 0.5 s after the re-enabling";
  const float at = w.position().z;
  EXPECT_NEAR(at, 1.5f, 0.05f);
  // This goes on to 3.6 s, past the 2.5 s at which a stop timed from the re-enabling would fall,
  // and the wagon still may not move.
  engine.runFor(2.0);
  EXPECT_EQ(w.position().z, at) << "it stays where it stopped";
}

}  // namespace
}  // namespace cl
