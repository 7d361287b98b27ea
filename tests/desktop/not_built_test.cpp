// Without the desktop front end in the build there is nothing to test here.
#if !CL_HAVE_DESKTOP
#include <gtest/gtest.h>

TEST(Desktop, NotBuilt) {
  GTEST_SKIP() << "configure with -DCL_DESKTOP=ON to build and test the desktop front end";
}
#endif
