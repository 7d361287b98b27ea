// Touch ids for fingers, without a window.
#if CL_HAVE_DESKTOP

#include "app/desktop/fingers.h"

#include <gtest/gtest.h>

namespace cl::desktop {
namespace {

TEST(Fingers, EachNewFingerTakesTheLowestFreeIdFromOne) {
  Fingers f;
  EXPECT_EQ(f.id(9001), 1);
  EXPECT_EQ(f.id(-5), 2);
  EXPECT_EQ(f.id(9001), 1);  // a finger keeps its id while it is down
  f.lift(9001);
  EXPECT_EQ(f.id(77), 1);  // a lifted finger's id is free again
  EXPECT_EQ(f.id(78), 3);
  f.lift(12345);  // a finger never seen changes nothing
  EXPECT_EQ(f.id(-5), 2);
  EXPECT_EQ(f.id(78), 3);
}

}  // namespace
}  // namespace cl::desktop

#endif
