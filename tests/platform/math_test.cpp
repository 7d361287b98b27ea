/*
 * Checks the platform's rotations and the bit-exactness of its normalizing. The rotation tests
 * turn known axes and compare the result with hand-picked directions or headings, so they pin the
 * sign conventions: heading 90 takes forward to right, pitch 90 takes it down. The normalizing
 * test holds the library to a plain reference computation written beside it, over seeded random
 * values and then over edge values. Each test builds its own values and shares no state with the
 * others.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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
  // Headings run from 0 up to 360, so -X is 270 and not -90. The last case rises by 0.5 yet keeps
  // heading 45, as height has no part in a heading.
  struct Case {
    Vec3 dir;
    float heading;
  } cases[] = {{{0, 0, 1}, 0},    {{1, 0, 0}, 90}, {{0, 0, -1}, 180},
               {{-1, 0, 0}, 270}, {{1, 0, 1}, 45}, {{1, 0.5f, 1}, 45}};
  for (const Case& c : cases) {
    Quat q = Quat::lookRotation(c.dir);
    expectNear(q.rotate(Vec3::forward()), c.dir.normalized());
    EXPECT_NEAR(q.heading(), c.heading, 1e-3f) << c.dir.x << "," << c.dir.z;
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
    // Compared as rotations, not angle by angle, because different Euler triples can name the same
    // rotation.
    EXPECT_LT(angleBetween(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Rotation, SlerpTakesTheShorterArcAndClamps) {
  Quat a = Quat::fromEuler(0, 350, 0), b = Quat::fromEuler(0, 10, 0);
  // From 350 to 10 the short way is 20 degrees through 0; the long way round would give 180.
  EXPECT_NEAR(Quat::slerp(a, b, 0.5f).heading(), 0.0f, 1e-2f);
  EXPECT_LT(angleBetween(Quat::slerp(a, b, 7.0f), b), 1e-2f);
  EXPECT_LT(angleBetween(Quat::slerp(a, b, -1.0f), a), 1e-2f);
}

// Normalizing skips the root and the divisions when the squared norm is 1
// exactly; the result must have the bits of the full computation, for
// already-normal values and for everything else (zero, tiny, huge, NaN).
TEST(Normalizing, GivesTheBitsOfTheRootAndDivisions) {
  // A NaN norm fails the comparison, so such a vector becomes zero rather than NaN.
  auto fullVec = [](const Vec3& v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 1e-12f ? Vec3{v.x / m, v.y / m, v.z / m} : Vec3{};
  };
  auto fullQuat = [](const Quat& q) {
    const float m = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return m > 1e-12f ? Quat{q.w / m, q.x / m, q.y / m, q.z / m} : Quat::identity();
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int normalAlready = 0;
  for (int i = 0; i < 100000; ++i) {
    // Every fourth vector keeps scale 1; the others are scaled by a power of two from 2^-40 to
    // 2^39.
    const float scale = i % 4 == 0 ? 1.0f : std::ldexp(1.0f, static_cast<int>(random() % 80) - 40);
    Vec3 v{unit(random) * scale, unit(random) * scale, unit(random) * scale};
    Quat q{unit(random), unit(random), unit(random), unit(random)};
    if (i % 2) {  // nearly normal already, as most rotations are
      v = fullVec(v);
      q = fullQuat(q);
    }
    normalAlready += v.sqrMagnitude() == 1.0f;
    ASSERT_TRUE(sameBits(v.normalized(), fullVec(v))) << i;
    ASSERT_TRUE(sameBits(q.normalized(), fullQuat(q))) << i;
  }
  EXPECT_GT(normalAlready, 1000);  // the short path was taken
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The square of 1e-30 underflows to 0, so that vector becomes zero. Infinity divided by itself
  // gives NaN, and -0 over 1 must keep its sign.
  const Vec3 edges[] = {{}, {-0.0f, 1.0f, -0.0f}, {1e-30f, 0, 0}, {inf, 0, 0}, {nan, 1, 0}};
  for (const Vec3& v : edges) EXPECT_TRUE(sameBits(v.normalized(), fullVec(v)));
  const Quat quats[] = {{-0.0f, 0, -1.0f, 0}, {0, 0, 0, 0}, {nan, 0, 0, 0}, {inf, 0, 0, 0}};
  for (const Quat& q : quats) EXPECT_TRUE(sameBits(q.normalized(), fullQuat(q)));
}

}  // namespace
}  // namespace cl
