/*
 * Writes five lines to a log that holds three and checks that the two oldest are gone, while the
 * rest keep their own text and level and stay in order.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

namespace cl {
namespace {

TEST(Log, AFullLogKeepsTheNewestLinesOldestFirst) {
  Log log;
  log.setCapacity(3);
  log.info("Max Speed Player");
  log.warning("a");
  log.error("a longer line than the first one, past any short-string storage");
  log.info("b");
  log.warning("Max Speed Player");
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].text, "a longer line than the first one, past any short-string storage");
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[1].text, "b");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Info);
  EXPECT_EQ(log.lines()[2].text, "Max Speed Player");
  EXPECT_EQ(log.lines()[2].level, LogLevel::Warning);
  // The first line had this same text but was dropped, so one is left.
  EXPECT_EQ(log.count("Max Speed Player"), 1u);
  EXPECT_FALSE(log.contains("a"));
}

}  // namespace
}  // namespace cl
