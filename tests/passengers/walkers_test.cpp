// Boarding and alighting walkers: the one-frame-late animation, the route
// steps advanced by markers, the families, the delays and the clock.
#include <gtest/gtest.h>

#include <memory>

#include "passengers/alighting_walker.h"
#include "passengers/boarding_walker.h"
#include "passengers/figure_animations.h"
#include "platform/engine.h"

namespace cl {
namespace {

// Fixture for walkers of any family. Tests build a boarder or an alighter in a hidden group and
// show the group to start it. They then alternate between running frames, in which the walker
// moves toward the point of its current step, and entering markers, which raise its counter to the
// next step. Position, counter and animator flags are read in between.
struct WalkerFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Object* group = nullptr;

  void SetUp() override {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    group = &scene->create("PassangerEnter");
    // Hidden from the start, so walkers can be set up completely before show() lets them run.
    group->hide();
    engine.scenes().setCurrent(std::move(owned), 2);
  }
  Object& point(const Vec3& at) {
    Object& o = scene->create("Point");
    o.setPosition(at);
    return o;
  }
  // Builds a boarder at the origin with the tag of its own family, which the markers look for. Its
  // route turns at right angles, so each leg has a distinct heading. SitLook lies due east of
  // Target5, which makes the seated heading 90 degrees.
  template <class W>
  W& boarder(float speed = 1.0f) {
    Object& o = scene->create("Walker", group);
    o.setTag(W::familyTag());
    o.add<Animator>().setController(boardingFigureController());
    auto& w = o.add<W>();
    w.Target1 = &point({0, 0, 2});
    w.Target2 = &point({2, 0, 2});
    w.Target3 = &point({2, 0, 4});
    w.Target4 = &point({3, 0, 4});
    w.Target5 = &point({3, 0, 5});
    w.SitLook = &point({10, 0, 5});
    w.speed = speed;
    return w;
  }
  // Builds an alighter with three points instead of five and no seat. The last leg, from z = 2 to
  // z = 6, is the longest.
  template <class W>
  W& alighter(float speed = 1.0f) {
    Object& o = scene->create("Walker", group);
    o.setTag(W::familyTag());
    o.add<Animator>().setController(alightingFigureController());
    auto& w = o.add<W>();
    w.Target1 = &point({0, 0, 2});
    w.Target2 = &point({2, 0, 2});
    w.Target3 = &point({2, 0, 6});
    w.speed = speed;
    return w;
  }
  // A marker of class M entered by the walker's object.
  template <class M>
  void enter(Component& walker) {
    // The handler is called directly, without physics, so one call is exactly one entry. Each call
    // creates a new marker, and where the walker stands does not matter.
    Object& m = scene->create("Marker");
    m.add<M>().onTriggerEnter(walker.object());
  }
  static bool param(const Component& w, const char* name) {
    return w.object().get<Animator>()->getBool(name);
  }
  void frames(int n = 1) { engine.runFrames(static_cast<uint64_t>(n)); }
};

TEST_F(WalkerFixture, ABoarderStartsWhenItsGroupIsShownAndShowsIdleOneFrameLate) {
  auto& w = boarder<Character1Enter>();
  frames(3);
  EXPECT_EQ(w.object().position(), Vec3{});  // the group is still hidden
  group->show();
  frames();
  // One frame after showing, the walker is already on step 1 and moving, but its flags still show
  // the state before that. This is the one-frame lag that later tests allow for.
  EXPECT_EQ(w.counter, 1);
  EXPECT_TRUE(param(w, "Idle"));
  EXPECT_FALSE(param(w, "Walk"));
  EXPECT_GT(w.object().position().z, 0.0f);  // it already moves
  frames();
  EXPECT_TRUE(param(w, "Walk"));
  EXPECT_FALSE(param(w, "Idle"));
  EXPECT_EQ(w.object().get<Animator>()->currentClip(), "Walk");
}

TEST_F(WalkerFixture, AReachedPointHoldsTheWalkerUntilAMarkerCountsItOn) {
  auto& w = boarder<Character2Enter>(2.0f);
  group->show();
  // 120 frames are more than the 2 unit leg needs at speed 2. The counter still reads 1
  // afterwards, so reaching a point does not advance the step by itself.
  frames(120);
  EXPECT_EQ(w.object().position(), (Vec3{0, 0, 2}));
  EXPECT_EQ(w.counter, 1);
  EXPECT_TRUE(param(w, "Walk"));
  enter<PassEnter2Waypoint>(w);
  frames(120);
  EXPECT_EQ(w.counter, 2);
  EXPECT_EQ(w.object().position(), (Vec3{2, 0, 2}));
  // The second leg goes from (0, 0, 2) to (2, 0, 2), straight along +x, which is heading 90.
  EXPECT_NEAR(w.object().rotation().heading(), 90.0f, 1.0f);  // turned toward Target2
}

TEST_F(WalkerFixture, MarkersCountOnlyTheirOwnFamily) {
  auto& w = boarder<Character1Enter>();
  group->show();
  frames();
  // Both are foreign to this walker: the first marker belongs to another boarding family, the
  // second to an alighting one.
  enter<PassEnter2Waypoint>(w);
  enter<PassExit1Waypoint>(w);
  EXPECT_EQ(w.counter, 1);
  // The family's tag on an object without the family's walker changes nothing.
  Object& stranger = scene->create("Stranger");
  stranger.setTag("PassangerEnter1");
  Object& m = scene->create("Marker");
  // A matching tag alone must not be enough. The marker has to cope with an object that carries no
  // walker component.
  m.add<PassEnter1Waypoint>().onTriggerEnter(stranger);
  enter<PassEnter1Waypoint>(w);
  EXPECT_EQ(w.counter, 2);
}

TEST_F(WalkerFixture, TwoMarkersInOneStepSkipAPointAndReEntryCountsAgain) {
  auto& w = boarder<Character3Enter>();
  group->show();
  frames();
  // No frame runs between the two entries, so the counter goes from 1 to 3 before the walker can
  // react. It heads straight for Target3 and never visits Target2.
  enter<PassEnter3Waypoint>(w);
  enter<PassEnter3Waypoint>(w);
  EXPECT_EQ(w.counter, 3);
  frames(400);
  EXPECT_EQ(w.object().position(), (Vec3{2, 0, 4}));
  enter<PassEnter3Waypoint>(w);
  // Entering step 4 changes the state in the first frame, and the animator flag follows in the
  // second.
  frames(2);
  EXPECT_EQ(w.currentState(), BoardingWalker::ChnagetoSitAnim);
  EXPECT_TRUE(param(w, "ChangetoSit"));
}

// One family at its seat: counterAfter is the step expected once Target5 is reached. It stays 5
// where the walker waits for a marker, and becomes 6 where the walker counts itself on.
struct SeatCase {
  const char* name;
  bool family4;
  int counterAfter;
};

struct SeatTest : WalkerFixture, ::testing::WithParamInterface<SeatCase> {};

TEST_P(SeatTest, AtTarget5FamiliesOneToThreeWaitAndFamilyFourSits) {
  // The two families are different types, so one branch is cast to the common base to give the
  // conditional a single type.
  BoardingWalker& w = GetParam().family4 ? static_cast<BoardingWalker&>(boarder<Character4Enter>())
                                         : boarder<Character1Enter>();
  w.object().setPosition({3, 0, 4});
  group->show();
  frames();
  // Set after the first frame, because that frame puts a new boarder on step 1 and would overwrite
  // the 5. The walker stands on Target4, so only the last unit to the seat remains.
  w.counter = 5;
  frames(120);
  EXPECT_EQ(w.object().position(), (Vec3{3, 0, 5}));
  EXPECT_EQ(w.counter, GetParam().counterAfter);
  EXPECT_TRUE(param(w, "Sit"));
  // Seated or on the way, it turns toward SitLook (east) and stays level.
  EXPECT_NEAR(w.object().rotation().heading(), 90.0f, 1.0f);
  EXPECT_NEAR(w.object().eulerAngles().x, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Families, SeatTest,
                         ::testing::Values(SeatCase{"Family1", false, 5},
                                           SeatCase{"Family4", true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalkerFixture, PastTheLastStepAWalkerStandsStillInItsLastAnimation) {
  auto& w = boarder<Character4Enter>();
  group->show();
  frames();
  // Step 6 is the last one, seated, so 7 matches no step. Position and rotation are noted first
  // and must be exactly unchanged after 60 frames.
  w.counter = 7;
  Quat r = w.object().rotation();
  Vec3 p = w.object().position();
  frames(60);
  EXPECT_EQ(w.object().position(), p);
  EXPECT_EQ(w.object().rotation(), r);
  EXPECT_TRUE(param(w, "Walk"));  // the state the first frame left
}

TEST_F(WalkerFixture, WithTheClockStoppedWalkersAndTheirDelaysWait) {
  auto& in = boarder<Character1Enter>();
  auto& out = alighter<Character1Exit>();
  group->show();
  frames();
  engine.clock().rate = 0;
  Vec3 p = in.object().position();
  // The frames still run with the rate at 0, so this shows that both the walking and the
  // alighter's delays follow the scaled clock and do not count frames.
  frames(300);
  EXPECT_EQ(in.object().position(), p);
  EXPECT_EQ(in.counter, 1);
  EXPECT_EQ(out.counter, 0);
  EXPECT_TRUE(param(out, "Sit"));
  engine.clock().rate = 1;
  // The delays go on once the clock runs again. 1.7 s is enough for the alighter to sit, stand up
  // and reach step 1.
  engine.runFor(1.7);
  EXPECT_EQ(out.counter, 1);
}

TEST_F(WalkerFixture, AnAlighterSitsStandsUpThenWalksEachAnimationAFrameLate) {
  auto& w = alighter<Character2Exit>(2.0f);
  group->show();
  // The checks at 0.75 s and 0.85 s bracket the change from sitting to standing up, with the
  // one-frame lag of the animation included.
  engine.runFor(0.75);
  EXPECT_TRUE(param(w, "Sit"));
  EXPECT_EQ(w.object().get<Animator>()->currentClip(), "Seated");
  engine.runFor(0.1);
  EXPECT_TRUE(param(w, "ExitToStand"));
  EXPECT_EQ(w.counter, 0);
  EXPECT_EQ(w.object().position(), Vec3{});
  while (w.counter == 0) frames();
  // The loop above stops at the very frame in which the counter leaves 0. That makes this the
  // first walking frame, while the animator still shows standing up.
  frames();  // the walk begins in this step
  EXPECT_TRUE(param(w, "ExitToStand"));
  EXPECT_GT(w.object().position().z, 0.0f);
  frames();  // and shows one frame later
  EXPECT_TRUE(param(w, "Walk"));
  EXPECT_EQ(w.object().get<Animator>()->currentClip(), "Walk");
}

TEST_F(WalkerFixture, AMarkerWhileSeatedStartsTheWalkEarlyAndTheDelayResetsIt) {
  auto& w = alighter<Character3Exit>(4.0f);
  group->show();
  frames();
  enter<PassExit3Waypoint>(w);  // seated: step 1 at once
  EXPECT_EQ(w.counter, 1);
  // At speed 4 each 2 unit leg takes 0.5 s, so every 0.7 s run is enough to reach the next point.
  engine.runFor(0.7);
  enter<PassExit3Waypoint>(w);
  engine.runFor(0.7);
  EXPECT_EQ(w.object().position(), (Vec3{2, 0, 2}));  // already at Target2
  // This takes the total past 1.6 s since the group was shown. The delay started at the beginning
  // is still running and sets the counter to 1, although the walker had already got to step 2.
  engine.runFor(0.3);                                 // ChangeStateWalk: step 1 again
  EXPECT_EQ(w.counter, 1);
  // Back on step 1, the walker returns the 2 units from Target2 to Target1, which takes 0.5 s of
  // this second.
  engine.runFor(1.0);
  EXPECT_EQ(w.object().position(), (Vec3{0, 0, 2}));  // back at Target1
}

TEST_F(WalkerFixture, AnAlighterEndsIdleFacingItsLastPoint) {
  auto& w = alighter<Character4Exit>(3.0f);
  group->show();
  engine.runFor(1.7);
  // Two entries without a frame between them take the counter from 1 to 3, so the walker skips
  // Target2. Even from the origin, the last point is only about 6.3 units away, 2.1 s at speed 3,
  // so the 3 s run is enough.
  enter<PassExit4Waypoint>(w);
  enter<PassExit4Waypoint>(w);
  engine.runFor(3);
  // The third entry gives step 4, the end of the route: the walker stays on Target3 and turns
  // idle.
  enter<PassExit4Waypoint>(w);
  engine.runFor(0.5);
  EXPECT_EQ(w.counter, 4);
  EXPECT_EQ(w.object().position(), (Vec3{2, 0, 6}));
  EXPECT_TRUE(param(w, "Idle"));
  EXPECT_EQ(w.object().get<Animator>()->currentClip(), "Idle");
  enter<PassExit4Waypoint>(w);  // past the end: still, idle
  engine.runFor(0.5);
  EXPECT_TRUE(param(w, "Idle"));
}

}  // namespace
}  // namespace cl
