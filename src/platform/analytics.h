// The analytics service: events with parameters, appended as one JSON line
// each to a file in the data folder, and only once the player has consented.
// Nothing is sent anywhere.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace cl {

class AnalyticsService {
 public:
  using Value = std::variant<int, double, std::string_view>;
  struct Parameter {
    std::string_view name;
    Value value;
  };

  // `path` empty: events go nowhere. `consented` is asked at every event.
  AnalyticsService(std::string path, std::function<bool()> consented);

  void logEvent(std::string_view name, std::initializer_list<Parameter> parameters = {});
  // Events written since the start (for tests and the summary).
  int written() const { return written_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::function<bool()> consented_;
  int written_ = 0;
};

// The file name in the data folder.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

}  // namespace cl
