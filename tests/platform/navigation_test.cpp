// The navigation layer: the mesh from walkable surfaces, paths, and agents
// that drive to a destination, brake, steer around each other and stop with
// the clock.
#include "platform/navigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

// A small station: the engine, its scene and a few surfaces.
struct NavWorld {
  Engine engine;
  Scene* scene = nullptr;

  NavWorld() {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    // An L of two platforms at different heights, joined by a ramp-free step
    // the agents can climb, and a separate island.
    surface("Platform", {0, 0, 0}, {6, 1, 60});
    surface("Forecourt", {13, 0.3f, 27}, {20, 1, 6});
    surface("Island", {60, 0, 0}, {6, 1, 6});
    engine.scenes().setCurrent(std::move(owned), 1);
  }
  Object& surface(const char* name, const Vec3& at, const Vec3& size) {
    Object& o = scene->create(name);
    o.setPosition(at);
    o.add<NavSurface>().size = size;
    return o;
  }
  NavMeshAgent& agent(const Vec3& at, float speed = 4.0f) {
    Object& o = scene->create("Agent");
    o.setPosition(at);
    auto& a = o.add<NavMeshAgent>();
    a.speed = speed;
    return a;
  }
  Navigation& nav() { return Navigation::of(*scene); }
  void seconds(double s) { engine.runFor(s); }
};

struct NavFixture : ::testing::Test, NavWorld {};

TEST_F(NavFixture, BuildsAMeshOnTheSurfacesOnly) {
  std::string error;
  ASSERT_TRUE(nav().build(&error)) << error;
  EXPECT_GT(nav().polygonCount(), 0u);
  Vec3 on;
  ASSERT_TRUE(nav().nearestPoint({0, 3, 10}, on));
  EXPECT_NEAR(on.y, 0.5f, 0.2f);                             // the platform's top face
  EXPECT_FALSE(nav().nearestPoint({30, 0, -20}, on, 2.0f));  // nothing walkable there
}

TEST_F(NavFixture, PathsJoinConnectedSurfacesOnly) {
  ASSERT_TRUE(nav().build());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav().findPath({0, 1, -25}, {20, 1, 27}, corners));
  ASSERT_GE(corners.size(), 3u);  // around the corner of the L
  EXPECT_NEAR(corners.back().x, 20, 0.1f);
  EXPECT_FALSE(nav().findPath({0, 1, -25}, {60, 1, 0}, corners));
}

TEST_F(NavFixture, AMeshWithoutSurfacesSaysWhy) {
  Engine other;
  Scene empty(other);
  std::string error;
  EXPECT_FALSE(Navigation::of(empty).build(&error));
  EXPECT_EQ(error, "navigation mesh: the scene has no walkable surface");
}

TEST_F(NavFixture, AnAgentDrivesToItsDestinationAndBrakes) {
  NavMeshAgent& a = agent({0, 1, -25});
  ASSERT_TRUE(a.setDestination({18, 1, 27}));
  seconds(0.5);
  EXPECT_TRUE(a.isOnNavMesh());  // built on the first step that needed it
  EXPECT_GT(a.velocity().magnitude(), 1.0f);
  seconds(30);
  EXPECT_LT((a.object().position() - Vec3{18, 0.8f, 27}).magnitude(), 0.3f);
  EXPECT_LT(a.velocity().magnitude(), 0.05f);
  EXPECT_LE(a.velocity().magnitude(), a.speed);
}

TEST_F(NavFixture, WithoutBrakingTheAgentArrivesFaster) {
  NavMeshAgent& braking = agent({-1.5f, 1, -25}, 6.0f);
  NavMeshAgent& coasting = agent({1.5f, 1, -25}, 6.0f);
  braking.acceleration = coasting.acceleration = 2.0f;
  coasting.autoBraking = false;
  braking.setDestination({-1.5f, 1, 5});
  coasting.setDestination({1.5f, 1, 5});
  seconds(7.5);
  // Braking starts 9 units out (6² / (2 × 2)); the coasting one is still fast there.
  EXPECT_GT(coasting.velocity().magnitude(), braking.velocity().magnitude() + 1.0f);
  EXPECT_GT(coasting.object().position().z, braking.object().position().z);
}

TEST_F(NavFixture, AgentsSteerAroundEachOther) {
  NavMeshAgent& a = agent({0, 1, -20});
  NavMeshAgent& b = agent({0, 1, 20});
  a.setDestination({0, 1, 20});
  b.setDestination({0, 1, -20});
  float closest = 100;
  for (int i = 0; i < 60 * 15; ++i) {
    engine.frame();
    closest = std::min(closest, (a.object().position() - b.object().position()).magnitude());
  }
  EXPECT_GT(closest, a.radius + b.radius - 0.2f);
  EXPECT_GT(a.object().position().z, 15);
  EXPECT_LT(b.object().position().z, -15);
}

TEST_F(NavFixture, AgentsStandStillWhileTheClockIsStopped) {
  NavMeshAgent& a = agent({0, 1, -25});
  a.setDestination({0, 1, 25});
  seconds(1);
  engine.clock().rate = 0;
  Vec3 at = a.object().position();
  seconds(2);
  EXPECT_EQ(a.object().position(), at);
}

TEST_F(NavFixture, TheSameRunGivesTheSameMotion) {
  auto run = [] {
    NavWorld f;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      agents.push_back(&f.agent(
          {-2.0f + 0.8f * static_cast<float>(i % 3), 1, -25.0f + 2.0f * static_cast<float>(i)}));
      agents.back()->setDestination({15, 1, 27});
    }
    f.seconds(8);
    std::vector<float> out;
    for (auto* a : agents) {
      Vec3 p = a->object().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(NavFixture, AHiddenAgentLeavesTheCrowdAndRejoinsWhereItIs) {
  NavMeshAgent& a = agent({0, 1, -25});
  seconds(0.1);
  EXPECT_EQ(nav().agentCount(), 1u);
  a.object().hide();
  EXPECT_EQ(nav().agentCount(), 0u);
  a.object().setPosition({0, 1, 10});
  a.object().show();
  seconds(0.1);
  EXPECT_EQ(nav().agentCount(), 1u);
  EXPECT_NEAR(a.object().position().z, 10, 0.1f);
}

}  // namespace
}  // namespace cl
