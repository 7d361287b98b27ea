/*
 * Checks when delayed actions, sequences and physics steps happen as the engine's clock advances
 * at different rates. A timer component notes the clock at each firing, and the tests advance
 * frames by hand, so hours of clock time pass without waiting. The rate scales game time but not
 * real time, and some tests change it to tell the two apart. Things happen on frame boundaries, so
 * the checks allow a frame or two of slack.
 */
#include "platform/time.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

struct Timer : Component {
  std::vector<double> fired;  // game time of each firing
  std::vector<double> other;
  std::vector<double> steps;
  bool ready = false;
  double realAtResume = 0;
  void fail() { fired.push_back(engine().clock().gameTime); }
  void tick() { other.push_back(engine().clock().gameTime); }

  // Suspends at four kinds of wait in turn and notes a value after each, so the length of steps
  // tells how far it has got. The values differ in kind: game time, real time, a frame number and
  // finally a bare -1.
  Sequence waits() {
    steps.push_back(engine().clock().gameTime);
    co_await waitSeconds(2);
    steps.push_back(engine().clock().gameTime);
    realAtResume = engine().clock().realTime;
    co_await waitRealSeconds(1);
    steps.push_back(engine().clock().realTime);
    co_await nextFrame();
    steps.push_back(static_cast<double>(engine().clock().frame));
    co_await waitUntil([this] { return ready; });
    steps.push_back(-1);
  }
};

struct TimeFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Timer* timer = nullptr;
  void SetUp() override {
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    timer = &scene->create("T").add<Timer>();
  }
};

TEST_F(TimeFixture, ActionRunsOnceAfterItsDelayInGameTime) {
  timer->schedule("LevelFailDelay", 6.5, &Timer::fail);
  engine.runFor(6.45);
  EXPECT_TRUE(timer->fired.empty());
  EXPECT_TRUE(timer->isScheduled("LevelFailDelay"));
  engine.runFor(0.1);
  ASSERT_EQ(timer->fired.size(), 1u);
  EXPECT_NEAR(timer->fired[0], 6.5, 1.0 / 60);
  engine.runFor(10);
  EXPECT_EQ(timer->fired.size(), 1u);
}

TEST_F(TimeFixture, CancelByNameCancelsAllPendingOfThatNameOnly) {
  timer->schedule("LevelFailDelay", 1, &Timer::fail);
  timer->schedule("LevelFailDelay", 2, &Timer::fail);
  timer->schedule("RightBoolFalse_Delay", 1.5, &Timer::tick);
  Timer& another = scene->create("U").add<Timer>();
  another.schedule("LevelFailDelay", 1, &Timer::fail);
  // Both entries of this name go, while another timer's action of the same name still fires.
  timer->cancelScheduled("LevelFailDelay");
  engine.runFor(3);
  EXPECT_TRUE(timer->fired.empty());
  EXPECT_EQ(timer->other.size(), 1u);
  EXPECT_EQ(another.fired.size(), 1u);
}

TEST_F(TimeFixture, ActionsRunWhileDisabledOrHiddenAndRepeat) {
  timer->schedule("A", 0.5, &Timer::fail);
  // Fires at 1, 2 and 3 s, hence three firings by 3.01 s.
  timer->scheduleRepeating("B", 1, 1, &Timer::tick);
  timer->setEnabled(false);
  timer->object().hide();
  engine.runFor(3.01);
  EXPECT_EQ(timer->fired.size(), 1u);
  EXPECT_EQ(timer->other.size(), 3u);
  timer->cancelScheduled("B");
  engine.runFor(3);
  EXPECT_EQ(timer->other.size(), 3u);
}

TEST_F(TimeFixture, RateZeroStopsThemAndTinyRateStretchesThem) {
  timer->schedule("A", 11, &Timer::fail);
  engine.clock().rate = 0;
  engine.runFor(100);
  EXPECT_TRUE(timer->fired.empty());
  // The pause rate: 11 s of game time last about 30.5 h of unscaled time.
  // Simulated with one-second frames, not waited for.
  engine.clock().rate = 0.0001f;
  // 11 s at a rate of 0.0001 take 110000 s, about 30.56 h, so the limit of 200000 s only ends a
  // run in which nothing fires.
  double start = engine.clock().realTime;
  while (timer->fired.empty() && engine.clock().realTime - start < 200000) engine.frame(1.0f);
  double hours = (engine.clock().realTime - start) / 3600.0;
  EXPECT_NEAR(hours, 30.5, 0.1);
}

TEST_F(TimeFixture, SequenceWaitsOfEachKind) {
  timer->startSequence(timer->waits());
  ASSERT_EQ(timer->steps.size(), 1u);  // ran at once up to its first wait
  engine.clock().rate = 0.5f;          // game seconds run at half speed
  engine.runFor(3.9);
  EXPECT_EQ(timer->steps.size(), 1u);
  engine.runFor(0.2);  // 4 s unscaled = 2 s of game time
  ASSERT_EQ(timer->steps.size(), 2u);
  double realAtWait = timer->realAtResume;
  // Runs to 0.98 s after the wait began, counted from the noted resume time, because the last run
  // may have gone past that moment.
  engine.runFor(realAtWait + 0.98 - engine.clock().realTime);
  EXPECT_EQ(timer->steps.size(), 2u);
  while (timer->steps.size() == 2) engine.frame();  // real seconds ignore the rate
  ASSERT_EQ(timer->steps.size(), 3u);
  EXPECT_NEAR(timer->steps[2] - realAtWait, 1.0, 1.0 / 30);
  // Between frames the counter already holds the number of the frame about to run, which is what
  // the resumed sequence records.
  uint64_t frameAtWait = engine.clock().frame;
  engine.frame();
  ASSERT_EQ(timer->steps.size(), 4u);
  EXPECT_EQ(static_cast<uint64_t>(timer->steps[3]), frameAtWait);  // the very next frame
  engine.runFor(1);
  EXPECT_EQ(timer->steps.size(), 4u);
  timer->ready = true;
  engine.frame();
  EXPECT_EQ(timer->steps.size(), 5u);
  EXPECT_EQ(scene->runningSequenceCount(), 0u);
}

TEST_F(TimeFixture, SequencesEndWhenTheirObjectIsHidden) {
  timer->startSequence(timer->waits());
  // Unlike scheduled actions, a running sequence is dropped, not paused, when its object is
  // hidden.
  timer->object().hide();
  engine.runFor(5);
  EXPECT_EQ(timer->steps.size(), 1u);
  EXPECT_EQ(scene->runningSequenceCount(), 0u);
}

TEST(Clock, PhysicsStepsComeFromAnAccumulatorAtMostEightAFrame) {
  Engine engine;
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.clock().physicsTime, 0.0);  // 0.0167 < 0.02
  engine.frame(1.0f / 60);
  EXPECT_NEAR(engine.clock().physicsTime, 0.02, 1e-9);
  engine.frame(1.0f);  // a long hitch: 8 steps, the rest dropped
  // Eight steps add only 0.16 s to the earlier 0.02 s, yet physics time must match game time, so
  // the dropped remainder counts as passed.
  EXPECT_NEAR(engine.clock().physicsTime, engine.clock().gameTime, 1e-9);
  EXPECT_NEAR(engine.clock().gameTime, 1.0 + 2.0 / 60, 1e-6);
}

}  // namespace
}  // namespace cl
