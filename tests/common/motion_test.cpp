/*
 * Moves a walker with approachStep at 60 frames a second and compares its place and heading with
 * hand-worked numbers, then checks samePosition on both sides of its threshold and the numbering
 * that ties levels to scenes. Both movement tests build their own engine and scene, so no state
 * passes between them.
 */
#include "common/motion.h"

#include <gtest/gtest.h>

#include "common/scene_table.h"
#include "platform/engine.h"

namespace cl {
namespace {

TEST(ApproachStep, LandsExactlyOnANearPointAndLevelsTheBody) {
  Engine engine;
  Scene scene(engine);
  Object& walker = scene.create("Walker");
  walker.setPosition({0, 0, 0});
  walker.setRotation(Quat::fromEuler(20, 0, 10));  // tilted
  Vec3 target{0.003f, 0, 0.004f};                  // 0.005 away, nearer than one step
  approachStep(walker, target, {10, 5, 0}, 2.0f, 1.0f / 60);
  EXPECT_EQ(walker.position(), target);
  EXPECT_TRUE(samePosition(walker.position(), target));
  Vec3 up = walker.up();
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);  // levelled: pure heading
}

TEST(ApproachStep, MovesAtMostOneStepAndTurnsByNineTimesTheFrame) {
  Engine engine;
  Scene scene(engine);
  Object& walker = scene.create("Walker");
  float dt = 1.0f / 60;
  approachStep(walker, {0, 0, 10}, {0, 0, 20}, 3.0f, dt);
  EXPECT_NEAR(walker.position().z, 3.0f * dt, 1e-6f);
  // Standing still, facing +X is a heading of 90; one step turns 9 × dt of the way.
  Vec3 here = walker.position();
  approachStep(walker, here, here + Vec3{10, 0, 0}, 3.0f, dt);
  // At 60 frames a second this is 90 × 9 / 60 = 13.5 degrees.
  EXPECT_NEAR(walker.rotation().heading(), 90.0f * 9.0f * dt, 0.05f);
  // A step leaves 1 - 9/60 = 0.85 of the turn, so after 200 more the rest is far below the
  // tolerance.
  for (int i = 0; i < 200; ++i) approachStep(walker, here, here + Vec3{10, 0, 0}, 3.0f, dt);
  EXPECT_NEAR(walker.rotation().heading(), 90.0f, 0.05f);
}

TEST(PositionEquality, SquaredDistanceBelowTheThreshold) {
  // Gaps of about 0.000009 and 0.001 square to roughly 8e-11 and 1e-6; the threshold lies between.
  EXPECT_TRUE(samePosition({1, 2, 3}, {1, 2, 3.000009f}));
  EXPECT_FALSE(samePosition({1, 2, 3}, {1, 2, 3.001f}));
}

TEST(SceneTable, LevelsAndScenes) {
  EXPECT_EQ(sceneOfLevel(1), 2);
  EXPECT_EQ(levelOfScene(21), 20);
  EXPECT_TRUE(isStationScene(16));
  EXPECT_FALSE(isStationScene(17));
  EXPECT_TRUE(isRaceScene(17));
  EXPECT_TRUE(isRaceScene(21));
  EXPECT_FALSE(isRaceScene(1));
  EXPECT_FALSE(isLevelScene(1));
}

}  // namespace
}  // namespace cl
