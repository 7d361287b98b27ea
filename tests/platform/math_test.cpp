/*
 * Checks the rotation type by what it does to known directions rather than by its components.
 * Headings run clockwise seen from above, in degrees from 0 to 360, with +Z at 0 and +X at 90.
 * Conversions to and from Euler angles, look directions and blends are then held against each
 * other within small tolerances.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

namespace cl {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rotation, PositiveHeadingTurnsForwardToTheRight) {
  expectNear(Quat::fromEuler(0, 90, 0).rotate(Vec3::forward()), Vec3::right());
  // Positive pitch tips the nose down; positive roll drops the right side... of +Y towards -X.
  expectNear(Quat::fromEuler(90, 0, 0).rotate(Vec3::forward()), {0, -1, 0});
  expectNear(Quat::fromEuler(0, 0, 90).rotate(Vec3::up()), {-1, 0, 0});
}

TEST(Rotation, LookRotationEulerAndLevellingAgree) {
  struct Case {
    Vec3 dir;
    float heading;
  } cases[] = {{{0, 0, 1}, 0},    {{1, 0, 0}, 90}, {{0, 0, -1}, 180},
               {{-1, 0, 0}, 270}, {{1, 0, 1}, 45}, {{1, 0.5f, 1}, 45}};
  for (const Case& c : cases) {
    Quat q = Quat::lookRotation(c.dir);
    expectNear(q.rotate(Vec3::forward()), c.dir.normalized());
    EXPECT_NEAR(q.heading(), c.heading, 1e-3f) << c.dir.x << "," << c.dir.z;
    // Levelling drops the tilt but keeps the heading: {1, 0.5, 1} climbs, yet still heads 45.
    Quat level = q.levelled();
    expectNear(level.rotate(Vec3::up()), Vec3::up());
    EXPECT_NEAR(level.heading(), c.heading, 1e-3f);
  }
}

TEST(Rotation, EulerRoundTrips) {
  Vec3 cases[] = {{10, 20, 30}, {350, 100, 5}, {45, 270, 300}, {0, 359, 0}};
  for (const Vec3& e : cases) {
    Quat q = Quat::fromEuler(e);
    Quat back = Quat::fromEuler(q.euler());
    // Compares the turns, not the angles, since different Euler triples can describe one rotation.
    EXPECT_LT(angleBetween(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Rotation, SlerpTakesTheShorterArcAndClamps) {
  Quat a = Quat::fromEuler(0, 350, 0), b = Quat::fromEuler(0, 10, 0);
  // From 350 to 10 the short way is 20 degrees through 0; the long way would pass 180.
  EXPECT_NEAR(Quat::slerp(a, b, 0.5f).heading(), 0.0f, 1e-2f);
  EXPECT_LT(angleBetween(Quat::slerp(a, b, 7.0f), b), 1e-2f);
  EXPECT_LT(angleBetween(Quat::slerp(a, b, -1.0f), a), 1e-2f);
}

}  // namespace
}  // namespace cl
