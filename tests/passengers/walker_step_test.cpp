// The walkers' approach step against the game's shared one: the same pose to
// the bit, over headings all round, tilted and upside-down bodies, points
// straight above, at the body and far away.
#include "passengers/walker_step.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/motion.h"
#include "platform/engine.h"

namespace cl {
namespace {

// Sweeps 7 pitches, 199 headings from -720 to 715.5 in steps of 7.25, and 3 rolls, 4179 rotations
// in all. The pitches of 90, -90 and 89.9995 sit at or next to the pole, where heading and roll
// turn about the same axis.
TEST(WalkerHeading, IsTheRotationsHeadingToTheBit) {
  int checked = 0;
  for (float pitch : {0.0f, 10.0f, -35.0f, 89.9995f, 90.0f, -90.0f, 180.0f})
    for (float heading = -720.0f; heading <= 720.0f; heading += 7.25f)
      for (float roll : {0.0f, 3.0f, -120.0f}) {
        const Quat q = Quat::fromEuler(pitch, heading, roll);
        const float want = q.heading(), got = walkerHeading(q);
        // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0.
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << pitch << " " << heading << " " << roll << ": " << want << " vs " << got;
        ++checked;
      }
  // Guards against a loop edit that leaves the sweep nearly empty and the test passing on nothing.
  EXPECT_GT(checked, 1000);
}

// The start rotation and the three points are relative to the coach; the test turns them into
// world values before stepping.
struct StepCase {
  const char* name;
  Quat start;
  Vec3 from, target, facing;
  float speed;
};

class WalkStep : public ::testing::TestWithParam<StepCase> {};

// Drives two objects side by side with the same inputs, one by approachStep and one by walkStep.
// Each frame starts from the pose the last one left, so a difference of one bit is caught at the
// frame where it arises.
TEST_P(WalkStep, GivesTheSharedApproachStepsPoseToTheBit) {
  const StepCase& c = GetParam();
  Engine engine;
  Scene scene(engine);
  Object& parent = scene.create("Coach");
  parent.setPosition({1520.25f, 3.5f, -812.125f});
  parent.setRotation(Quat::fromEuler(0, 33.3f, 0));
  Object& a = scene.create("Shared", &parent);
  Object& b = scene.create("Walker", &parent);
  for (Object* o : {&a, &b}) {
    o->setPosition(parent.transformPoint(c.from));
    o->setRotation(parent.rotation() * c.start);
  }
  // Taken once, before the loop: the world points stay where they are when the coach turns at
  // frame 120.
  const Vec3 target = parent.transformPoint(c.target), facing = parent.transformPoint(c.facing);
  // One memo serves all 240 frames, so what it carries from frame to frame is tested too, also
  // across the coach's turn.
  WalkMemo memo;
  for (int frame = 0; frame < 240; ++frame) {
    approachStep(a, target, facing, c.speed, 1.0f / 60);
    walkStep(b, target, facing, c.speed, 1.0f / 60, memo);
    if (frame == 120) parent.setRotation(Quat::fromEuler(0, 12.5f, 0));  // the coach turns
    ASSERT_TRUE(sameBits(a.position(), b.position())) << "frame " << frame;
    ASSERT_TRUE(sameBits(a.rotation(), b.rotation())) << "frame " << frame;
  }
}

// The name generator makes the case names part of the test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkStep,
    ::testing::Values(
        StepCase{"AcrossThePlatform",
                 {},
                 {-5.3f, 1.1f, -3.2f},
                 {-3.6f, 1.1f, -1.4f},
                 {-3.6f, 1.1f, -1.4f},
                 1.3f},
        StepCase{"TurningRoundToFaceBehind",
                 Quat::fromEuler(0, 180, 0),
                 {0, 0, 0},
                 {0, 0, 6},
                 {0, 0, 6},
                 1.4f},
        StepCase{"TiltedAtTheStart",
                 Quat::fromEuler(25, 10, -15),
                 {0, 0, 0},
                 {4, 0, 1},
                 {4, 0, 1},
                 2.0f},
        StepCase{
            "UpsideDown", Quat::fromEuler(180, 40, 0), {0, 0, 0}, {-2, 0, -2}, {-2, 0, -2}, 1.0f},
        StepCase{"FacingAPointStraightAbove",
                 Quat::fromEuler(0, 70, 0),
                 {0, 0, 0},
                 {0, 0, 0},
                 {0, 9, 0},
                 1.0f},
        StepCase{"FacingAnotherPoint", {}, {0, 0, 0}, {0.8f, 1.1f, -3.2f}, {-3, 1.1f, -3.2f}, 1.6f},
        StepCase{"AFarPoint",
                 Quat::fromEuler(0, 359.9f, 0),
                 {2, 0, 3},
                 {0, 0, 1e6f},
                 {0, 0, 1e6f},
                 1.4f},
        StepCase{
            "StandingStill", Quat::fromEuler(0, 90, 0), {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, 0.0f}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cl
