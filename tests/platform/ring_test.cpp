/*
 * Pins down that a full ring overwrites its oldest element, that indexing and iteration run from
 * oldest to newest, and that clearing leaves it usable.
 */
#include "platform/ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace cl {
namespace {

std::vector<int> contents(const Ring<int>& r) {
  return std::vector<int>(r.begin(), r.end());
}

TEST(Ring, KeepsTheNewestInOrder) {
  Ring<int> r(3);
  EXPECT_TRUE(r.empty());
  for (int i = 1; i <= 2; ++i) *r.push() = i;
  EXPECT_EQ(contents(r), (std::vector<int>{1, 2}));
  // With three slots, pushes 3 to 7 leave 5, 6 and 7.
  for (int i = 3; i <= 7; ++i) *r.push() = i;
  EXPECT_EQ(contents(r), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(r.front(), 5);
  EXPECT_EQ(r.back(), 7);
  EXPECT_EQ(r[1], 6);
  r.clear();
  EXPECT_TRUE(r.empty());
  *r.push() = 8;
  EXPECT_EQ(contents(r), std::vector<int>{8});
}

TEST(Ring, NoCapacityKeepsNothing) {
  Ring<int> r(0);
  EXPECT_EQ(r.push(), nullptr);
  EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace cl
