// The side-by-side vector arithmetic the cars use must give Bullet's own
// results to the bit, or a car would drive differently.
#include "platform/physics/lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace cl {
namespace {

namespace ln = physics_detail::lanes;

// Brings a lane value back into a Bullet vector so that both sides are compared in the same form.
btVector3 out(ln::V v) {
  btVector3 r(0, 0, 0);
  ln::store(r, v);
  return r;
}

// Compares the three used components as bytes, so zeros of different sign differ and NaNs of equal
// bits match. The fourth float is left out.
bool sameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}
bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Components of every size and sign, zeros of both signs among them.
class Samples {
 public:
  // One draw in eight gives 0.0, one -0.0 and one a value below 1e-20, whose square underflows to
  // a subnormal or to zero. The rest spread over four scales, so sums mix sizes and their rounding
  // depends on the order of the additions.
  float next() {
    switch (pick_(rng_) % 8) {
      case 0:
        return 0.0f;
      case 1:
        return -0.0f;
      case 2:
        return small_(rng_) * 1e-20f;
      default:
        return wide_(rng_) * scale_[pick_(rng_) % 4];
    }
  }
  btVector3 vec() {
    // Drawn in separate declarators to fix the order; as constructor arguments they could be
    // evaluated in any order and the samples would vary by compiler.
    const float x = next(), y = next(), z = next();
    return btVector3(x, y, z);
  }
  btMatrix3x3 mat() {
    const btVector3 a = vec(), b = vec(), c = vec();
    return btMatrix3x3(a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z());
  }

 private:
  // The fixed seed repeats the same samples on each run, so a failing index can be looked into
  // again.
  std::mt19937 rng_{20261224u};
  std::uniform_int_distribution<int> pick_{0, 1 << 20};
  std::uniform_real_distribution<float> wide_{-1.0f, 1.0f};
  std::uniform_real_distribution<float> small_{-1.0f, 1.0f};
  const float scale_[4] = {1.0f, 1e-3f, 1e3f, 3e7f};
};

TEST(Lanes, EveryOperationMatchesBulletToTheBit) {
  Samples s;
  for (int i = 0; i < 20000; ++i) {
    const btVector3 a = s.vec(), b = s.vec();
    const float k = s.next();
    const btMatrix3x3 m = s.mat();
    const ln::V la = ln::load(a), lb = ln::load(b);
    const ln::M lm = ln::load(m);
    SCOPED_TRACE(i);
    EXPECT_TRUE(sameBits(out(la + lb), a + b));
    EXPECT_TRUE(sameBits(out(la - lb), a - b));
    EXPECT_TRUE(sameBits(out(la * lb), a * b));
    EXPECT_TRUE(sameBits(out(la * k), a * k));
    EXPECT_TRUE(sameBits(ln::dot(la, lb), a.dot(b)));
    EXPECT_TRUE(sameBits(out(ln::cross(la, lb)), a.cross(b)));
    EXPECT_TRUE(sameBits(out(lm * la), m * a));
    // A vector times a matrix takes dot products with the columns, which is the transpose times
    // the vector. The lane form is held to both of Bullet's spellings.
    EXPECT_TRUE(sameBits(out(la * lm), a * m));
    EXPECT_TRUE(sameBits(out(lb * lm), m.transpose() * b));
    // A vector whose squared length is zero, or underflows to it, has no direction to compare.
    if (a.length2() > 0.0f) {
      EXPECT_TRUE(sameBits(out(ln::normalized(la)), a.normalized()));
    }
    // Bullet's setMin and setMax change the vector in place, so they work on copies of a.
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    EXPECT_TRUE(sameBits(out(ln::setMin(la, lb)), lo));
    EXPECT_TRUE(sameBits(out(ln::setMax(la, lb)), hi));
  }
}

TEST(Lanes, MinAndMaxKeepTheFirstWhereBulletDoes) {
  // Ties of zeros and NaNs keep the value already there, as btSetMin and
  // btSetMax do.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // x is a tie of zeros with different signs, y has the NaN in the first vector and z in the
  // second. Keeping the first gives 0.0, NaN and 1.0 for both operations.
  const btVector3 a(0.0f, nan, 1.0f), b(-0.0f, 2.0f, nan);
  btVector3 lo = a, hi = a;
  lo.setMin(b);
  hi.setMax(b);
  EXPECT_TRUE(sameBits(out(ln::setMin(ln::load(a), ln::load(b))), lo));
  EXPECT_TRUE(sameBits(out(ln::setMax(ln::load(a), ln::load(b))), hi));
}

// Bullet's == compares the fourth float as well, and the constructor sets it to zero. A 7 left
// over, or a 5 from the splat, would make the comparison fail.
TEST(Lanes, StoreClearsTheSpareComponentAsBulletDoes) {
  btVector3 v(1, 2, 3);
  v.m_floats[3] = 7.0f;
  ln::store(v, ln::splat(5.0f));
  EXPECT_EQ(v, btVector3(5, 5, 5));
}

}  // namespace
}  // namespace cl
