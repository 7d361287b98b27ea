/*
 * Sends sample analytics events with fixed values through the engine's service, and does nothing
 * when the engine has none.
 */
#include "ads/analytics_sample.h"

#include "platform/analytics.h"
#include "platform/engine.h"

namespace cl {

void AnalyticsSample::LogLogin() {
  if (AnalyticsService* a = engine().analytics()) a->logEvent("login");
}

void AnalyticsSample::LogProgress() {
  if (AnalyticsService* a = engine().analytics()) a->logEvent("progress", {{"percent", 0.4}});
}

void AnalyticsSample::LogPostScore() {
  if (AnalyticsService* a = engine().analytics()) a->logEvent("post_score", {{"score", 42}});
}

void AnalyticsSample::LogJoinGroup() {
  // The text values are views of string literals, which live as long as the program, so the views
  // stay valid after the call.
  if (AnalyticsService* a = engine().analytics())
    a->logEvent("join_group", {{"group_id", std::string_view("commuters")}});
}

void AnalyticsSample::LogLevelUp() {
  if (AnalyticsService* a = engine().analytics())
    a->logEvent("level_up", {{"level", 5},
                             {"character", std::string_view("driver")},
                             {"train", std::string_view("passenger")}});
}

}  // namespace cl
