/*
 * Appends each event as one JSON line, opening and closing the file every time; without a path or
 * consent the event is dropped.
 */
#include "platform/analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace cl {

AnalyticsService::AnalyticsService(std::string path, std::function<bool()> consented)
    : path_(std::move(path)), consented_(std::move(consented)) {}

void AnalyticsService::logEvent(std::string_view name,
                                std::initializer_list<Parameter> parameters) {
  if (path_.empty() || !consented_ || !consented_()) return;
  nlohmann::json line;
  line["event"] = name;
  nlohmann::json params = nlohmann::json::object();
  for (const Parameter& p : parameters) {
    std::string key(p.name);
    // Ints and doubles stay JSON numbers; a name given twice keeps its last value.
    std::visit([&](const auto& v) { params[key] = v; }, p.value);
  }
  line["parameters"] = std::move(params);
  std::string text = line.dump() + "\n";
  if (std::FILE* f = std::fopen(path_.c_str(), "ab")) {
    // An event counts only if fwrite took the whole line.
    if (std::fwrite(text.data(), 1, text.size(), f) == text.size()) ++written_;
    std::fclose(f);
  }
}

}  // namespace cl
