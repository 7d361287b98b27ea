// A car's wheels meet ground the game has just put under them: a static box
// moved before the step is where the wheels' rays look for it, among few
// solids or many.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace cl::testing {
namespace {

struct GroundCase {
  const char* name;
  int farBlocks;  // solids away from the car, so that the world indexes them in cells
};

class MovedGround : public RoadScene, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(MovedGround, WheelsLandOnABoxMovedUnderThemBeforeTheStep) {
  for (int i = 0; i < GetParam().farBlocks; ++i)
    block("Untagged", {150.0f + 3.0f * (i % 10), 0.5f, 150.0f + 3.0f * (i / 10)}, {1, 1, 1});
  Object& platform = block("Untagged", {-150, 0.5f, -150}, {6, 1, 8});
  auto car = makeCar<AICarScript>(*scene, {0, 20, 0});
  car.driver->setEnabled(false);
  begin();
  PhysicsWorld& world = PhysicsWorld::of(*scene);
  runUntil(0.5);
  for (WheelCollider* w : car.wheels) ASSERT_FALSE(w->isGrounded()) << "falling";
  // A ray cast now reads the boxes as they stand after the last step.
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 30, 0}, {0, -1, 0}, 100, hit));
  const Vec3 at = car.body->position();
  platform.setPosition({at.x, at.y + 0.1f - 0.5f, at.z});
  const uint64_t step = world.stepCount();
  while (world.stepCount() == step) engine.frame();
  for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded()) << "on the platform";
}

INSTANTIATE_TEST_SUITE_P(Worlds, MovedGround,
                         ::testing::Values(GroundCase{"FewSolids", 0},
                                           GroundCase{"ManySolids", 80}),
                         [](const ::testing::TestParamInfo<GroundCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cl::testing
