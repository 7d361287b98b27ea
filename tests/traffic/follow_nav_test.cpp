// Navigation vehicles: the route from the group, the markers that move the
// vehicle on, and the stop when they reach the end of the route.
#include "traffic/follow_nav.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"

namespace cl {
namespace {

// Each test builds a Yard, whose constructor lays out the route, gives the vehicle its components
// and hands the scene to the engine, and then advances frames and reads the results from the raw
// pointers. Control passes from a marker's trigger to the index on FollowNav, which selects the
// next destination for the agent. Speed comes from a separate starter component, so a Yard without
// one stands still. The marker tag cases skip the Yard and call the trigger handler directly, with
// no frames run.
constexpr float kMarkerRadius = 1.5f;

// A square yard of road with a vehicle tagged `tag` and a route of four
// waypoints round it, each with its marker.
struct Yard {
  Engine engine;
  Scene* scene = nullptr;
  Object* vehicle = nullptr;
  FollowNav* nav = nullptr;
  NavMeshAgent* agent = nullptr;
  Object* route = nullptr;

  explicit Yard(const char* tag = "PBuggy1") {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    scene->create("Road").add<NavSurface>().size = {40, 1, 40};
    route = &scene->create("Route");
    const Vec3 corners[4] = {{12, 0.5f, 12}, {-12, 0.5f, 12}, {-12, 0.5f, -12}, {12, 0.5f, -12}};
    for (int k = 0; k < 4; ++k) {
      Object& w = scene->create("Waypoint" + std::to_string(k + 1), route);
      w.setPosition(corners[k]);
      auto& s = w.add<SphereCollider>();
      s.isTrigger = true;
      s.radius = kMarkerRadius;
      w.add<AiWayPointIncrement>();
    }
    Object& v = scene->create("Buggy");
    vehicle = &v;
    v.setTag(tag);
    v.setPosition({12, 0.5f, -2});
    auto& body = v.add<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& box = v.add<BoxCollider>();
    box.size = {1.4f, 1.0f, 2.4f};
    box.center = {0, 0.6f, 0};
    agent = &v.add<NavMeshAgent>();
    agent->speed = 5.0f;  // zeroed when the vehicle starts
    nav = &v.add<FollowNav>();
    nav->PathGroup = route;
    // Moving the unique_ptr passes on ownership without relocating the Scene, so the raw pointers
    // taken above stay usable as long as the engine keeps the scene.
    engine.scenes().setCurrent(std::move(owned), 1);
  }
  void seconds(double s) { engine.runFor(s); }
  float distanceTo(int waypoint) const {
    return (vehicle->position() - nav->target[waypoint]->position()).magnitude();
  }
};

TEST(FollowNav, StartsStillWithItsRouteAndTheFirstWaypointAsDestination) {
  Yard y;
  y.seconds(1);
  ASSERT_EQ(y.nav->target.size(), 4u);
  EXPECT_EQ(y.nav->target[0]->name(), "Waypoint1");
  EXPECT_EQ(y.nav->i, 0);
  EXPECT_FLOAT_EQ(y.agent->speed, 0.0f);
  EXPECT_FALSE(y.agent->autoBraking);
  EXPECT_LT((y.nav->destination - y.nav->target[0]->position()).magnitude(), 0.01f);
  const Vec3 at = y.vehicle->position();
  // Height is left out, so only movement over the ground counts against the 0.05 limit.
  EXPECT_LT((Vec3{at.x, 0, at.z} - Vec3{12, 0, -2}).magnitude(), 0.05f) << "it stands still";
}

TEST(FollowNav, DrivesRoundItsMarkersAndStopsWhenTheyReachTheEnd) {
  Yard y;
  y.vehicle->add<NavVehicleStarter>().speed = 5.0f;
  int reached = 0;
  for (int step = 0; step < 60 * 40 && reached < 4; ++step) {
    y.engine.frame();
    // The index runs 1, 2, 3 and then wraps to 0, so the fourth marker can't be seen as a larger
    // index. The second condition counts that wrap, and only once three are reached, because the
    // index is also 0 at the start.
    if (y.nav->i > reached || (reached == 3 && y.nav->i == 0)) ++reached;
  }
  ASSERT_EQ(reached, 4) << "the vehicle drove through every marker";
  EXPECT_EQ(y.nav->i, 0);
  EXPECT_FLOAT_EQ(y.agent->speed, 0.0f);
  y.seconds(3);
  // It waits near the last waypoint with the first as its destination.
  EXPECT_LT(y.distanceTo(3), kMarkerRadius + 2.0f);
  EXPECT_LT((y.nav->destination - y.nav->target[0]->position()).magnitude(), 0.01f);
  EXPECT_LT(y.agent->velocity().magnitude(), 0.05f);
  EXPECT_EQ(y.nav->i, 0);
}

TEST(FollowNav, AStarterSetsItGoingAgainAfterItsWait) {
  Yard y;
  auto& starter = y.vehicle->add<NavVehicleStarter>();
  starter.speed = 5.0f;
  // The 30 seconds have to cover one whole lap and this wait, or the index would still belong to
  // the first lap.
  starter.restartAfter = 2.0f;
  y.seconds(30);
  EXPECT_GT(y.agent->speed, 0.0f);
  EXPECT_GT(y.nav->i, 0) << "on its second lap";
}

struct MarkerCase {
  const char* tag;
  bool withVehicle;
  int expected;
};

class MarkerTags : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTags, MoveOnOnlyTaggedVehicles) {
  const MarkerCase& c = GetParam();
  Engine engine;
  Scene scene(engine);
  Object& marker = scene.create("Marker");
  auto& m = marker.add<AiWayPointIncrement>();
  Object& other = scene.create("Other");
  other.setTag(c.tag);
  FollowNav* nav = c.withVehicle ? &other.add<FollowNav>() : nullptr;
  m.onTriggerEnter(other);
  // The handler is entered twice to show that each entry counts: a vehicle with an accepted tag
  // ends at 2, any other stays at 0.
  m.onTriggerEnter(other);
  // Without a FollowNav there is no index to read, so that case passes if both calls return
  // normally.
  if (nav) {
    EXPECT_EQ(nav->i, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, MarkerTags,
    ::testing::Values(MarkerCase{"PBuggy1", true, 2}, MarkerCase{"PBuggy2", true, 2},
                      MarkerCase{"PBuggy3", true, 2}, MarkerCase{"PBuggy4", true, 2},
                      MarkerCase{"Traffic", true, 0}, MarkerCase{"Untagged", true, 0},
                      MarkerCase{"PBuggy1", false, 0}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) {
      // PBuggy1 occurs twice in the list and test names must be unique, hence the suffix.
      return std::string(info.param.tag) + (info.param.withVehicle ? "" : "WithoutVehicle");
    });

}  // namespace
}  // namespace cl
