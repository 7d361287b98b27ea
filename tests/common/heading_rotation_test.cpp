// The heading-only rotation against the general Euler rotation it shortens:
// the same bits for every heading, signed zeros, the edges of a turn, tiny,
// huge and not-a-number headings, and many random bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/math.h"

namespace cl {
namespace {

::testing::AssertionResult sameRotation(float degrees) {
  const Quat want = Quat::fromEuler(0, degrees, 0), got = Quat::fromHeading(degrees);
  if (sameBits(want, got)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << degrees << ": {" << want.w << " " << want.x << " " << want.y << " " << want.z
         << "} vs {" << got.w << " " << got.x << " " << got.y << " " << got.z << "}";
}

TEST(HeadingRotation, MatchesTheEulerRotationAtTheEdges) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float d : {0.0f,    -0.0f,  90.0f,      -90.0f,  180.0f,
                  -180.0f, 270.0f, 359.99997f, 360.0f,  -360.0f,
                  540.0f,  720.0f, 1e-45f,     -1e-45f, 1e-38f,
                  3e38f,   -3e38f, inf,        -inf,    std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(sameRotation(d));
}

TEST(HeadingRotation, MatchesTheEulerRotationOverRandomHeadingsAndBitPatterns) {
  std::mt19937 random(20240611u);
  std::uniform_real_distribution<float> turn(-720.0f, 720.0f);
  for (int i = 0; i < 200000; ++i) {
    const float d = turn(random);
    ASSERT_TRUE(sameRotation(d));
    ASSERT_TRUE(sameRotation(-d));
    const uint32_t bits = static_cast<uint32_t>(random());
    float any;
    std::memcpy(&any, &bits, sizeof any);
    ASSERT_TRUE(sameRotation(any));
  }
}

}  // namespace
}  // namespace cl
