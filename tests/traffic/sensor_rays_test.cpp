// A driver's three forward rays are cast together: each finds what a ray of
// its own finds, among few solids or many, near or far out.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace cl::testing {
namespace {

// Compares rays cast as a group with the same rays cast one by one, in worlds filled with
// pseudo-random boxes. The single cast serves as the reference: the group must report the same
// hits, down to exactly equal points, normals and distances. Fixed seeding repeats the number
// sequence in each run, and a parameter row sets how crowded and how far from the origin the world
// is. Two further tests cover empty input and more rays than one group holds.
struct RaysCase {
  const char* name;
  int blocks;        // solids besides the road
  float spread;      // half the side of the square they stand in
  Vec3 originShift;  // added to every origin
};

class SharedRays : public RoadScene, public ::testing::WithParamInterface<RaysCase> {};

TEST_P(SharedRays, EachRayFindsWhatASingleRayFinds) {
  const RaysCase& c = GetParam();
  uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, and dividing by 2^24 scales
    // them to a fraction of the range. A fraction of 0.5 between -1 and 1 gives 0.
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < c.blocks; ++i)
    block("Traffic",
          Vec3{next(-c.spread, c.spread), next(0.0f, 2.0f), next(-c.spread, c.spread)} +
              c.originShift,
          {next(0.5f, 4.0f), next(0.5f, 3.0f), next(0.5f, 4.0f)});
  begin();
  PhysicsWorld& world = PhysicsWorld::of(*scene);
  int hitsSeen = 0;
  for (int k = 0; k < 400; ++k) {
    const Vec3 centre =
        Vec3{next(-c.spread, c.spread), next(0.2f, 1.5f), next(-c.spread, c.spread)} +
        c.originShift;
    const Vec3 forward = Vec3{next(-1, 1), next(-0.2f, 0.1f), next(-1, 1)};
    // Swapping x and z with one sign changed gives a level vector at right angles to the forward
    // one, so the outer rays start 1.28 to either side. The forward vector itself is passed on
    // without being normalized.
    const Vec3 side = Vec3{forward.z, 0, -forward.x}.normalized() * 1.28f;
    const Vec3 origins[3] = {centre, centre + side, centre - side};
    RaycastHit together[3];
    const uint32_t found = world.raycasts(origins, 3, forward, 5.0f, together);
    for (int i = 0; i < 3; ++i) {
      RaycastHit alone;
      const bool hit = world.raycast(origins[i], forward, 5.0f, alone);
      // Bit i of the result stands for ray i. A miss must agree too, and its hit record is then
      // not read.
      ASSERT_EQ(hit, (found >> i & 1u) != 0) << "ray " << k << "." << i;
      if (!hit) continue;
      ++hitsSeen;
      EXPECT_EQ(together[i].object, alone.object) << "ray " << k << "." << i;
      EXPECT_EQ(together[i].point, alone.point);
      EXPECT_EQ(together[i].normal, alone.normal);
      EXPECT_EQ(together[i].distance, alone.distance);
    }
  }
  // Without this, a world in which every ray missed would pass with nothing compared.
  EXPECT_GT(hitsSeen, 0) << "the rays meet something";
}

INSTANTIATE_TEST_SUITE_P(Worlds, SharedRays,
                         ::testing::Values(RaysCase{"FewSolids", 20, 15.0f, {}},
                                           RaysCase{"ManySolids", 300, 40.0f, {}},
                                           RaysCase{"ManySolidsFarOut", 300, 40.0f, {2e7f, 0, 0}}),
                         [](const ::testing::TestParamInfo<RaysCase>& info) {
                           return std::string(info.param.name);
                         });

// No count, no direction and no length each give an empty mask. The last call uses the same origin
// with all three valid, which shows that the zeros caused the misses. GetParam can't be used here,
// as this is not a parameterized test.
TEST_F(SharedRays, NoRaysOrNoDirectionFindNothing) {
  begin();
  PhysicsWorld& world = PhysicsWorld::of(*scene);
  const Vec3 origins[1] = {{0, 1, 0}};
  RaycastHit hits[1];
  EXPECT_EQ(world.raycasts(origins, 0, {0, -1, 0}, 5.0f, hits), 0u);
  EXPECT_EQ(world.raycasts(origins, 1, {0, 0, 0}, 5.0f, hits), 0u);
  EXPECT_EQ(world.raycasts(origins, 1, {0, -1, 0}, 0.0f, hits), 0u);
  EXPECT_EQ(world.raycasts(origins, 1, {0, -1, 0}, 5.0f, hits), 1u) << "the road below";
}

TEST_F(SharedRays, MoreRaysThanOneGroupAreCastInTurns) {
  block("Traffic", {3, 1, 0}, {1, 2, 1});
  begin();
  PhysicsWorld& world = PhysicsWorld::of(*scene);
  Vec3 origins[6];
  for (int i = 0; i < 6; ++i) origins[i] = {static_cast<float>(i), 3.0f, 0};
  RaycastHit together[6];
  // Six rays that all hit set the six low bits, 0x3F.
  EXPECT_EQ(world.raycasts(origins, 6, {0, -1, 0}, 5.0f, together), 0x3Fu);
  for (int i = 0; i < 6; ++i) {
    RaycastHit alone;
    ASSERT_TRUE(world.raycast(origins[i], {0, -1, 0}, 5.0f, alone));
    EXPECT_EQ(together[i].object, alone.object) << "ray " << i;
    EXPECT_EQ(together[i].distance, alone.distance) << "ray " << i;
  }
  // The block spans x from 2.5 to 3.5 and its top is at 2, so only ray 3 meets it, after 1 unit;
  // the others reach the road after 3.
  EXPECT_NE(together[3].object, together[0].object) << "the block, not the road";
}

}  // namespace
}  // namespace cl::testing
