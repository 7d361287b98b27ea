// The analytics log: one JSON line per event, only after consent.
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/analytics_sample.h"
#include "common/preference_keys.h"
#include "platform/engine.h"

namespace cl {
namespace {

// A missing file gives an empty list, and a line that is not valid JSON throws and so fails the
// test.
std::vector<nlohmann::json> readLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(Analytics, TheSampleEventsGoToTheFileOnlyAfterConsent) {
  // The process id keeps test runs going on at the same time out of each other's file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("cl-analytics-" + std::to_string(::getpid()) + ".jsonl"))
                         .string();
  // A file left by an earlier run would break the check that nothing is written before consent.
  std::filesystem::remove(path);
  Engine engine;
  Engine* e = &engine;
  // The service gets a function instead of a value, so consent written later counts without
  // building it anew.
  engine.setAnalytics(std::make_unique<AnalyticsService>(
      path, [e] { return e->prefs().readInt(prefkeys::userConsent.name) == 1; }));
  Scene scene(engine);
  AnalyticsSample& sample = scene.create("Analytics").add<AnalyticsSample>();
  sample.LogLogin();  // no consent yet
  EXPECT_FALSE(std::filesystem::exists(path));
  engine.prefs().writeInt(prefkeys::userConsent.name, 1);
  sample.LogLogin();
  sample.LogProgress();
  sample.LogPostScore();
  sample.LogJoinGroup();
  sample.LogLevelUp();
  auto lines = readLines(path);
  // Six events were logged but five lines are expected: the login before consent is dropped, not
  // kept for later. The assertion also guards the indexing below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event"], "login");
  EXPECT_EQ(lines[1]["event"], "progress");
  EXPECT_DOUBLE_EQ(lines[1]["parameters"]["percent"].get<double>(), 0.4);
  EXPECT_EQ(lines[2]["parameters"]["score"], 42);
  EXPECT_EQ(lines[3]["event"], "join_group");
  EXPECT_EQ(lines[4]["parameters"]["level"], 5);
  EXPECT_EQ(lines[4]["parameters"].size(), 3u);
  EXPECT_EQ(engine.analytics()->written(), 5);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace cl
