// Followers, train consists and junctions driven by engine frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine.h"
#include "platform/track.h"

namespace cl {
namespace {

std::vector<Vec3> straight(Vec3 from, Vec3 to, int pieces) {
  std::vector<Vec3> points;
  for (int i = 0; i <= pieces; ++i)
    points.push_back(lerp(from, to, static_cast<float>(i) / pieces));
  return points;
}

// A stretch of route, in running order, for measuring along the way taken.
struct Leg {
  TrackId track;
  double from, to;
};

// Distance of `at` from the start of the route, or NaN when `at` is not on it.
double along(const std::vector<Leg>& route, TrackLocation at) {
  double base = 0.0;
  for (const Leg& leg : route) {
    if (leg.track == at.track && at.distance >= leg.from - 1e-9 && at.distance <= leg.to + 1e-9)
      return base + at.distance - leg.from;
    base += leg.to - leg.from;
  }
  return std::nan("");
}

// Main line "main" straight along +z for 400 units; a junction at 100 leads
// onto "branch", which swings 20 units to the right and rejoins the parallel
// line "parallel" at its distance 300.
class TrackWorld : public testing::Test {
 protected:
  void SetUp() override {
    owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    net = &TrackNetwork::of(*scene);
    main = net->addTrack("main", straight({0, 0, 0}, {0, 0, 400}, 8));
    branch = net->addTrack("branch", {{0, 0, 100},
                                      {1, 0, 130},
                                      {5, 0, 170},
                                      {12, 0, 210},
                                      {18, 0, 250},
                                      {20, 0, 280},
                                      {20, 0, 300}});
    parallel = net->addTrack("parallel", straight({20, 0, 0}, {20, 0, 600}, 6));
    net->link(branch, parallel, 300.0);
    Object& points = scene->create("Points");
    points.add<TrackJunction>().setup("main", 100.0, "branch");
    junctionObject = &points;
  }

  TrackJunction& junction() { return *junctionObject->get<TrackJunction>(); }
  std::vector<Leg> viaMain() const { return {{main, 0, 400}}; }
  std::vector<Leg> viaBranch() const {
    return {{main, 0, 100}, {branch, 0, net->length(branch)}, {parallel, 300, 600}};
  }

  TrackFollower& addFollower(const char* name, double at) {
    TrackFollower& f = scene->create(name).add<TrackFollower>();
    f.place(main, at);
    return f;
  }

  // An engine at main 60 with three wagons 12 units apart.
  void addTrain() {
    follower = &addFollower("Engine", 60.0);
    consist = &follower->object().add<TrainConsist>();
    consist->setEngine(*follower);
    for (int i = 0; i < 3; ++i) consist->addWagon(scene->create("Wagon"), 12.0);
  }

  void start() { engine.scenes().setCurrent(std::move(owned), 2); }

  void setSpeed(float v) {
    follower->speed = v;
    consist->speed = v;
  }

  // Every wagon lies on `route` exactly its offset behind the engine, and
  // its object stands on the track there, facing along it.
  void expectTrainOn(const std::vector<Leg>& route) {
    double e = along(route, follower->location());
    ASSERT_FALSE(std::isnan(e)) << "engine off the route at " << follower->distance();
    for (size_t i = 0; i < consist->wagonCount(); ++i) {
      TrackLocation w = consist->wagonLocation(i);
      double c = along(route, w);
      ASSERT_FALSE(std::isnan(c)) << "wagon " << i << " off the route";
      EXPECT_NEAR(e - c, consist->offset(i), 1e-6) << "wagon " << i;
      TrackPose pose = net->pose(w);
      EXPECT_LE(distance(consist->wagon(i)->position(), pose.position), 1e-5);
      EXPECT_LE(distance(consist->wagon(i)->forward(), pose.tangent), 1e-4);
    }
  }

  Engine engine;
  std::unique_ptr<Scene> owned;
  Scene* scene = nullptr;
  TrackNetwork* net = nullptr;
  TrackId main, branch, parallel;
  Object* junctionObject = nullptr;
  TrackFollower* follower = nullptr;
  TrainConsist* consist = nullptr;
};

TEST_F(TrackWorld, DistanceCoveredIsSpeedTimesTimeAcrossALink) {
  // A curved lead-in joined to the parallel line.
  TrackId curve = net->addTrack("curve", {{-40, 3, -80}, {-20, 2, -60}, {0, 1, -50}, {20, 0, 0}});
  net->link(curve, parallel);
  TrackFollower& f = scene->create("Runner").add<TrackFollower>();
  f.place("curve", 10.0);
  f.speed = 12.5f;
  start();
  engine.runFrames(600);
  const double moved = 600.0 * 12.5 * static_cast<double>(engine.clock().frameDuration);
  ASSERT_EQ(f.track(), parallel);
  EXPECT_NEAR(f.distance(), 10.0 + moved - net->length(curve), 1e-9);
  EXPECT_FLOAT_EQ(f.speed, 12.5f);
  Object& o = f.object();
  EXPECT_LE(distance(o.position(), Vec3(20, 0, static_cast<float>(f.distance()))), 1e-4);
  EXPECT_LE(distance(o.forward(), Vec3::forward()), 1e-5);
}

struct BufferCase {
  const char* name;
  double startAt;
  float speed;
  bool atEnd;
};

class BufferStop : public TrackWorld, public testing::WithParamInterface<BufferCase> {};

TEST_P(BufferStop, StopsAtTheEndWithSpeedZero) {
  const BufferCase& c = GetParam();
  TrackFollower& f = addFollower("Runner", c.startAt);
  f.speed = c.speed;
  start();
  engine.runFrames(60);
  EXPECT_EQ(f.track(), main);
  const double end = c.atEnd ? net->length(main) : 0.0;
  EXPECT_EQ(f.distance(), end);
  EXPECT_EQ(f.speed, 0.0f);
  EXPECT_TRUE(f.atBuffer());
  EXPECT_LE(distance(f.object().position(), Vec3(0, 0, static_cast<float>(end))), 1e-5);
  EXPECT_LE(distance(f.object().forward(), Vec3::forward()), 1e-5);  // still facing along
}

INSTANTIATE_TEST_SUITE_P(Ends, BufferStop,
                         testing::Values(BufferCase{"forward", 395.0, 20.0f, true},
                                         BufferCase{"backward", 5.0, -20.0f, false}),
                         [](const auto& info) { return info.param.name; });

struct JunctionCase {
  const char* name;
  bool branchAtFirst;
  double toggleAt;  // route distance of the engine when the junction is toggled
  bool trainTakesBranch;
};

class JunctionPass : public TrackWorld, public testing::WithParamInterface<JunctionCase> {};

TEST_P(JunctionPass, WholeTrainGoesTheWayTheEngineWent) {
  const JunctionCase& c = GetParam();
  junction().setToBranch(c.branchAtFirst);
  addTrain();
  // A lone follower running behind the train passes the junction only after
  // the toggle, so it goes the way the junction is finally set.
  TrackFollower& later = addFollower("Later", 0.0);
  later.speed = 15.0f;
  setSpeed(15.0f);
  start();
  const auto route = c.trainTakesBranch ? viaBranch() : viaMain();
  bool toggled = false;
  for (int frame = 0; frame < 1200 && !HasFailure(); ++frame) {
    engine.frame();
    expectTrainOn(route);
    if (!toggled && along(route, follower->location()) >= c.toggleAt) {
      junctionObject->get<TrackJunction>()->toggle();
      toggled = true;
    }
  }
  EXPECT_TRUE(toggled);
  EXPECT_EQ(consist->wagonLocation(2).track, c.trainTakesBranch ? parallel : main);
  const bool laterBranch = junction().toBranch();
  EXPECT_NEAR(along(laterBranch ? viaBranch() : viaMain(), later.location()),
              1200 * 15.0 * static_cast<double>(engine.clock().frameDuration), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, JunctionPass,
    testing::Values(JunctionCase{"ToggledBeforeTheEngine", false, 90.0, true},
                    JunctionCase{"BranchToggledAfterTheEnginePassed", true, 104.0, true},
                    JunctionCase{"StraightToggledAfterTheEnginePassed", false, 104.0, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(TrackWorld, ReversingRetracesTheWayTakenWithExactSpacing) {
  junction().toggle();
  addTrain();
  // A rival-style follower of its own, without a consist, beside the engine.
  TrackFollower& lone = addFollower("Lone", 60.0);
  start();
  auto drive = [&](float v, int frames) {
    setSpeed(v);
    lone.speed = v;
    for (int i = 0; i < frames && !HasFailure(); ++i) {
      engine.frame();
      expectTrainOn(viaBranch());
      EXPECT_EQ(lone.track(), follower->track());
      EXPECT_NEAR(lone.distance(), follower->distance(), 1e-9);
    }
  };
  drive(15.0f, 1000);  // onto the parallel line, last wagon still on the branch
  ASSERT_EQ(follower->track(), parallel);
  ASSERT_EQ(consist->wagonLocation(2).track, branch);
  // Switching the points back changes nothing for the way home.
  junction().toggle();
  drive(-15.0f, 1000);  // back over the rejoin, along the branch, onto the main line
  EXPECT_EQ(follower->track(), main);
  EXPECT_NEAR(follower->distance(), 60.0, 1e-6);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(consist->wagonLocation(i).track, main);
    EXPECT_NEAR(consist->wagonLocation(i).distance, 48.0 - 12.0 * i, 1e-6);
  }
}

TEST_F(TrackWorld, AStandingTrainKeepsItsWagonsWhereTheyBelong) {
  addTrain();
  start();
  setSpeed(10.0f);
  engine.runFrames(30);
  setSpeed(0.0f);
  engine.runFrames(2);
  const Vec3 before = consist->wagon(1)->position();
  const Quat turned = consist->wagon(1)->rotation();
  // Moved by something else while the train stands: back in place by the
  // end of the next frame, exactly where it stood.
  consist->wagon(1)->setPosition({50, 5, 50});
  consist->wagon(1)->setRotation(Quat::fromEuler(0, 45, 0));
  engine.frame();
  EXPECT_EQ(consist->wagon(1)->position(), before);
  EXPECT_EQ(consist->wagon(1)->rotation(), turned);
  expectTrainOn(viaMain());
  setSpeed(10.0f);
  engine.runFrames(30);
  expectTrainOn(viaMain());
}

TEST_F(TrackWorld, RejectsBadSetUp) {
  EXPECT_THROW(net->addTrack("main", straight({0, 0, 0}, {0, 0, 1}, 1)), std::invalid_argument);
  EXPECT_THROW(net->addJunction(main, 401.0, branch), std::out_of_range);
  EXPECT_THROW(addFollower("Lost", 0).place("nowhere", 0.0), std::invalid_argument);
  EXPECT_THROW(junction().setup(main, 200.0, branch), std::logic_error);
}

}  // namespace
}  // namespace cl
